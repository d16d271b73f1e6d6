#include "listing_table.h"

#include "automation/dispatch.h"

namespace albryn::explorer {

namespace {
const QStringList kColumns = {"Name", "Size", "Type", "Date"};
}

ListingTable::ListingTable(QObject* parent) : QAbstractTableModel(parent) {
  for (const QString& key : kIconKeys) icons_.insert(key, QIcon(":/explorer/" + key + ".png"));
}

void ListingTable::setListing(const FolderListing& listing) {
  beginResetModel();
  listing_ = listing;
  read_.clear();
  endResetModel();
}

const ListingRow& ListingTable::entry(int i) const {
  auto found = read_.find(i);
  if (found != read_.end()) return *found;
  ListingRow row;
  try {
    row = listing_.row(i);
  } catch (const automation::AutomationError&) {
    row.name = "?";  // an entry the model no longer has
    row.iconKey = "unknown";
  }
  return *read_.insert(i, std::move(row));
}

int ListingTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : listing_.size(); }
int ListingTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(kColumns.size()); }

QVariant ListingTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= listing_.size()) return {};
  const ListingRow& row = entry(index.row());
  if (role == kKeyRole) return row.key;
  if (role == kFolderRole) return row.folder;
  if (role == Qt::DecorationRole && index.column() == 0) return icons_.value(row.iconKey);
  if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return row.name;
    case 1: return QString::number(row.size);
    case 2: return row.type;
    default: return row.date;
  }
}

QVariant ListingTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < kColumns.size()) return kColumns[section];
  return {};
}

}  // namespace albryn::explorer
