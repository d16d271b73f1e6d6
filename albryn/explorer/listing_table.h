#pragma once
// The rows of the explorer's list as an item model for the list and details views: the name
// with its icon, then size, type and date (shown in the details view only).
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include "remote_model.h"

namespace albryn::explorer {

class ListingTable : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The role that carries an entry's key.
  static constexpr int kKeyRole = Qt::UserRole + 1;

  explicit ListingTable(QObject* parent = nullptr);

  void setRows(QVector<ListingRow> rows);
  const QVector<ListingRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QVector<ListingRow> rows_;
  QHash<QString, QIcon> icons_;
};

}  // namespace albryn::explorer
