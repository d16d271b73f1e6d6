/*
 * Serves a FolderListing to Qt views as a four-column table. Each entry is read from the listing
 * on first request and cached in read_ by its listing index. setListing() resets the model, drops
 * the cache and reapplies the chosen sort. sort() rebuilds order_, which maps view rows to listing
 * indexes, and moves persistent indexes along with their entries. data() translates every view row
 * through listingRow() before reading it.
 */
#include "listing_table.h"

#include <QDate>
#include <algorithm>
#include <numeric>

#include "automation/dispatch.h"

namespace albryn::explorer {

namespace {
const QStringList kColumns = {"Name", "Size", "Type", "Date"};

// The model's dates read as month/day/year.
QDate dateOf(const ListingRow& row) { return QDate::fromString(row.date.section(' ', 0, 0), "MM/dd/yyyy"); }

// A three-way comparison built from operator< alone, giving -1, 0 or 1.
template <class T>
int compared(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

ListingTable::ListingTable(QObject* parent) : QAbstractTableModel(parent) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
  // Each key loads its image from the resources, e.g. key folder from :/explorer/folder.png.
  for (const QString& key : kIconKeys) icons_.insert(key, QIcon(":/explorer/" + key + ".png"));
}

void ListingTable::setListing(const FolderListing& listing) {
  beginResetModel();
  listing_ = listing;
  // The cache is keyed by index into the old listing, so it must be emptied along with it.
  read_.clear();
  applyOrder();
  endResetModel();
}

const ListingRow& ListingTable::entry(int i) const {
  auto found = read_.find(i);
  if (found != read_.end()) return *found;
  // A row that cannot be read is cached as a placeholder, so later requests do not try it again.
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
  const ListingRow& row = entry(listingRow(index.row()));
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

namespace albryn::explorer {

bool ListingTable::before(const ListingRow& a, const ListingRow& b) const {
  // Folders come before files in either order, because this returns before sortOrder_ is applied.
  if (a.folder != b.folder) return a.folder;
  int order = 0;
  if (sortColumn_ == 1) order = compared(a.size, b.size);
  if (sortColumn_ == 2) order = collator_.compare(a.type, b.type);
  if (sortColumn_ == 3) order = compared(dateOf(a), dateOf(b));
  // Equal keys fall back to the name, so column 0, and any tie in the other columns, sorts by
  // name.
  if (order == 0) order = collator_.compare(a.name, b.name);
  return sortOrder_ == Qt::AscendingOrder ? order < 0 : order > 0;
}

void ListingTable::applyOrder() {
  order_.clear();
  // With no sort column, order_ stays empty and the rows show in listing order.
  if (sortColumn_ < 0) return;
  order_.resize(size_t(listing_.size()));
  std::iota(order_.begin(), order_.end(), 0);
  // Sorting reads every entry through entry(), which fills the whole cache.
  std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) { return before(entry(a), entry(b)); });
}

void ListingTable::sort(int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The selection and the current entry follow their entries to their new rows.
  const QModelIndexList old = persistentIndexList();
  std::vector<int> entries;
  // The listing indexes are taken while the old order still maps the persistent rows.
  for (const QModelIndex& index : old) entries.push_back(listingRow(index.row()));
  sortColumn_ = column < int(kColumns.size()) ? column : -1;
  sortOrder_ = order;
  applyOrder();
  std::vector<int> rowOf(size_t(listing_.size()));
  // rowOf inverts order_. With order_ {2, 0, 1}, entry 2 shows in row 0, so rowOf[2] is 0 and
  // rowOf[0] is 1.
  for (int row = 0; row < listing_.size(); ++row) rowOf[size_t(listingRow(row))] = row;
  QModelIndexList moved;
  for (size_t i = 0; i < entries.size(); ++i) moved << index(rowOf[size_t(entries[i])], old[qsizetype(i)].column());
  changePersistentIndexList(old, moved);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace albryn::explorer
