#pragma once
// The explorer's list as an item model for the list and details views: the name with its icon,
// then size, type and date (shown in the details view only). Entries are read from the model
// as the views ask for them, and kept once read; a sorted list reads them all.
#include <QAbstractTableModel>
#include <QCollator>
#include <QHash>
#include <QIcon>
#include <vector>

#include "remote_model.h"

namespace albryn::explorer {

class ListingTable : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The roles that carry an entry's key and whether it is a folder.
  static constexpr int kKeyRole = Qt::UserRole + 1;
  static constexpr int kFolderRole = Qt::UserRole + 2;

  explicit ListingTable(QObject* parent = nullptr);

  void setListing(const FolderListing& listing);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Sorts by name, size, type or date (columns 0 to 3), folders first in either order; names
  // compare without case in the user's locale. -1 shows the server's order. The choice stays
  // for the listings that follow.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  const ListingRow& entry(int i) const;
  // The listing's entry shown in row.
  int listingRow(int row) const { return order_.empty() ? row : order_[size_t(row)]; }
  bool before(const ListingRow& a, const ListingRow& b) const;
  void applyOrder();

  FolderListing listing_;
  mutable QHash<int, ListingRow> read_;
  std::vector<int> order_;  // the listing's entry of each row; empty in the server's order
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QCollator collator_;
  QHash<QString, QIcon> icons_;
};

}  // namespace albryn::explorer
