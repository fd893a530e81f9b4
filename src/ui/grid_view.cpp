#include "ui/grid_view.h"

#include <QGestureEvent>
#include <algorithm>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QTapAndHoldGesture>
#include <QToolTip>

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
    // Fields are blank-padded: without the padding only a text that does not
    // fit is cut, and the cut is marked.
    std::string text = source_->CellText(index.row() + 1, index.column());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return QString::fromStdString(text);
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
    setTextElideMode(Qt::ElideRight);
    viewport()->grabGesture(Qt::TapAndHoldGesture);
    // Never size rows from their contents: that would read every row.
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    setStyleSheet("QTableView { background: rgb(255,255,224); gridline-color: rgb(192,192,192); }");
    FitRowsToFont();
}

void GridView::FitRowsToFont() {
    // One line of text and a little air: no more (the device's rows are small).
    int height = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void GridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitRowsToFont();
        ApplyColumnWidths(scaleX_);
    }
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    ApplyColumnWidths(scaleX_);
}

void GridView::ShowWholeText(const QPoint& viewportPos, const QPoint& globalPos) {
    QModelIndex index = indexAt(viewportPos);
    QString text = index.isValid() ? model_->data(index, Qt::DisplayRole).toString() : QString();
    int room = visualRect(index).width() - 6;  // the cell's text margins
    if (text.isEmpty() || fontMetrics().horizontalAdvance(text) <= room) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, text, viewport(), visualRect(index));
}

bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        ShowWholeText(help->pos(), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* hold = static_cast<QTapAndHoldGesture*>(gestures->gesture(Qt::TapAndHoldGesture));
            hold && hold->state() == Qt::GestureFinished) {
            QPoint global = hold->position().toPoint();
            ShowWholeText(viewport()->mapFromGlobal(global), global);
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void GridView::ApplyColumnWidths(double scaleX) {
    scaleX_ = scaleX;
    window::GridSource* source = model_->source();
    if (!source) return;
    int columns = source->ColumnCount();
    int room = viewport()->width();
    std::vector<int> widths;
    for (int col = 0; col < columns; ++col)
        widths.push_back(std::max(8, static_cast<int>(source->ColumnWidth(col) * scaleX)));
    if (room <= 0 || columns == 0) {
        for (int col = 0; col < columns; ++col) setColumnWidth(col, widths[col]);
        return;
    }
    // On a small screen the columns get what their header and the rows in
    // sight need (read as a paint reads them: hinted, then ended); the
    // column that needs most (the name) takes what the others leave, so
    // every column stays in sight and names get every pixel there is. Hidden (zero-width) columns stay hidden.
    int rows = std::min(model_->rowCount(), std::max(1, viewport()->height() / rowHeightHint()));
    if (rows > 0) source->CacheHint(1, rows);
    // Headers may be cut (they are marked too); the data decides.
    std::vector<int> need(columns, 0);
    const int margin = 8;
    const int least = fontMetrics().averageCharWidth() * 4 + margin;
    for (int col = 0; col < columns; ++col) {
        if (source->ColumnWidth(col) <= 0) continue;
        need[col] = least;
        for (int row = 0; row < rows; ++row)
            need[col] = std::max(need[col], fontMetrics().horizontalAdvance(
                                                model_->data(model_->index(row, col),
                                                             Qt::DisplayRole)
                                                    .toString()) +
                                                margin);
    }
    if (rows > 0) source->CacheHint(-1, -1);
    int widest = static_cast<int>(std::max_element(need.begin(), need.end()) - need.begin());
    if (need[widest] > 0) {
        int others = 0;
        for (int col = 0; col < columns; ++col)
            if (col != widest) others += source->ColumnWidth(col) <= 0 ? 0 : need[col];
        for (int col = 0; col < columns; ++col)
            if (source->ColumnWidth(col) > 0) widths[col] = need[col];
        // When even the others do not fit, the grid scrolls sideways anyway,
        // and the widest (the name) keeps all it needs; when only the name
        // is too long, it keeps at least half its need.
        widths[widest] = others >= room ? need[widest]
                                        : std::max(std::max(least, need[widest] / 2), room - others);
    }
    for (int col = 0; col < columns; ++col) setColumnWidth(col, widths[col]);
}

int GridView::rowHeightHint() const {
    return std::max(1, verticalHeader()->defaultSectionSize());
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
