#include "ui/grid_view.h"

#include <QHeaderView>
#include <QPaintEvent>

namespace vux::ui {

void GridModel::SetSource(window::GridSource* source) {
    beginResetModel();
    source_ = source;
    endResetModel();
}

void GridModel::Refresh() {
    beginResetModel();
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !source_) return 0;
    return std::max(0, source_->RowCount() - 1);  // the header row is the view's header
}

int GridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !source_) return 0;
    return source_->ColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // Only the text is the source's; every other role stays default, so a
    // paint asks for one text per cell.
    if (role != Qt::DisplayRole || !source_ || !index.isValid()) return {};
    return QString::fromStdString(source_->CellText(index.row() + 1, index.column()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !source_ || orientation != Qt::Horizontal) return {};
    return QString::fromStdString(source_->CellText(0, section));
}

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new GridModel(nullptr, this)) {
    setModel(model_);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // Cells hold blank-padded field texts: clip them as the device does
    // instead of eliding every one with "...".
    setTextElideMode(Qt::ElideNone);
    // Never size rows from their contents: that would read every row.
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    setStyleSheet("QTableView { background: rgb(255,255,224); gridline-color: rgb(192,192,192); }");
}

void GridView::ApplyColumnWidths(double scaleX) {
    window::GridSource* source = model_->source();
    if (!source) return;
    for (int col = 0; col < source->ColumnCount(); ++col)
        setColumnWidth(col, std::max(8, static_cast<int>(source->ColumnWidth(col) * scaleX)));
}

void GridView::paintEvent(QPaintEvent* event) {
    window::GridSource* source = model_->source();
    int rows = model_->rowCount();
    if (!source || rows == 0) {
        QTableView::paintEvent(event);
        return;
    }
    int first = rowAt(event->rect().top());
    int last = rowAt(event->rect().bottom());
    if (first < 0) first = 0;
    if (last < 0) last = rows - 1;
    source->CacheHint(first + 1, last + 1);  // grid rows: data starts at 1
    QTableView::paintEvent(event);
    source->CacheHint(-1, -1);
}

}  // namespace vux::ui
