// The grid control on screen: a QTableView over a GridSource. It asks only
// for the cells it paints, and tells the source which data rows it is about
// to paint before each paint (and (-1, -1) after it).
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "window/grid_source.h"

namespace vux::ui {

class GridModel : public QAbstractTableModel {
  public:
    explicit GridModel(window::GridSource* source, QObject* parent = nullptr)
        : QAbstractTableModel(parent), source_(source) {}

    void SetSource(window::GridSource* source);
    window::GridSource* source() const { return source_; }
    // The source's rows or columns changed: the view asks again.
    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    window::GridSource* source_;
};

class GridView : public QTableView {
  public:
    explicit GridView(QWidget* parent = nullptr);
    GridModel* gridModel() const { return model_; }
    // Column widths from the source, times the form's horizontal scale.
    void ApplyColumnWidths(double scaleX);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A cut cell shows its whole text as a tip on hover or a long press.
    bool viewportEvent(QEvent* event) override;

  private:
    void FitRowsToFont();
    int rowHeightHint() const;
    void ShowWholeText(const QPoint& viewportPos, const QPoint& globalPos);

    GridModel* model_;
    double scaleX_ = 1;
};

}  // namespace vux::ui
