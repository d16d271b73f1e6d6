#pragma once
// The explorer's list as an item model for the list and details views: the name with its icon,
// then size, type and date (shown in the details view only). Entries are read from the model
// as the views ask for them, and kept once read.
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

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

 private:
  const ListingRow& entry(int i) const;

  FolderListing listing_;
  mutable QHash<int, ListingRow> read_;
  QHash<QString, QIcon> icons_;
};

}  // namespace albryn::explorer
