/*
 * Shows a procedure's rows in a table view beside a scroll bar of its own, and reports the user's
 * actions as window events. redisplay() copies the rows into the model, and the view paints from
 * that copy until the next redisplay. Selection and thumb are kept here as selected_ and thumb_
 * and pushed to the widgets, so that a rebuilt model or a dragged slider can be put right from
 * them. Rows and cells count from 1 towards the procedure and from 0 towards Qt.
 */
#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMetaObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace rt {

// The rows as the last redisplay found them, so that the view never meets
// a queue that the procedure is changing.
class RowsModel : public QAbstractTableModel {
public:
    RowsModel(std::vector<ListColumn> columns, QObject* parent)
        : QAbstractTableModel(parent), columns_(std::move(columns))
    {
    }

    // Replaces the whole copy; null rows empty the list. The reset also drops the view's current
    // row, so redisplay() has to select again afterwards.
    void take(const ListRows* rows)
    {
        beginResetModel();
        cells_.clear();
        const int count = rows ? rows->records() : 0;
        for (int row = 1; row <= count; ++row) {
            std::vector<QString> line;
            for (size_t column = 0; column < columns_.size(); ++column) {
                const std::string text = rows->cell(row, static_cast<int>(column + 1));
                // Each text is cut to the width of its column's picture here, once, and not at
                // every repaint.
                line.push_back(QString::fromStdString(cutToWidth(text, pictureWidth(columns_[column].picture))));
            }
            cells_.push_back(std::move(line));
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table's cells have no children, so a valid parent has no rows.
        return parent.isValid() ? 0 : static_cast<int>(cells_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return cells_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())].trimmed();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(columns_[static_cast<size_t>(index.column())].alignment | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columnCount())
            return QString::fromStdString(columns_[static_cast<size_t>(section)].heading);
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }

private:
    std::vector<ListColumn> columns_;
    std::vector<std::vector<QString>> cells_;
};

// Reads columns written as width, alignment letter, heading and picture. "40L~Name~@s30@" gives
// width 40, left aligned, heading "Name" and picture "s30". Text that does not fit the pattern is
// passed over, so a format without a match gives no columns.
std::vector<ListColumn> parseListFormat(const std::string& format)
{
    static const QRegularExpression column("(\\d+)([LRC])~([^~]*)~@([^@]*)@");
    std::vector<ListColumn> columns;
    auto matches = column.globalMatch(QString::fromStdString(format));
    while (matches.hasNext()) {
        const auto match = matches.next();
        ListColumn parsed;
        parsed.width = match.captured(1).toInt();
        const QString alignment = match.captured(2);
        parsed.alignment = alignment == "R" ? Qt::AlignRight : alignment == "C" ? Qt::AlignHCenter : Qt::AlignLeft;
        parsed.heading = match.captured(3).toStdString();
        parsed.picture = match.captured(4).toStdString();
        columns.push_back(parsed);
    }
    return columns;
}

ListControl::ListControl(WindowImpl& window, const ControlDefinition& control, int equate, QWidget* parent)
    : QWidget(parent), window_(window), equate_(equate)
{
    const std::vector<ListColumn> columns = parseListFormat(control.text);
    view_ = new QTableView(this);
    view_->setObjectName("ListRows");
    model_ = new RowsModel(columns, view_);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list instead of moving from cell to cell.
    view_->setTabKeyNavigation(false);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setShowGrid(false);
    const int rowHeight = QFontMetrics(font()).height() + 4;
    // The minimum is lowered along with the default, since a header does not make its sections
    // smaller than its minimum. A font 16 pixels high gives rows of 20.
    view_->verticalHeader()->setMinimumSectionSize(rowHeight);
    view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    view_->horizontalHeader()->setSectionsClickable(false);
    view_->horizontalHeader()->setHighlightSections(false);
    for (const ListColumn& column : columns)
        columnWidths_.push_back(window.units.across(column.width));
    for (size_t column = 0; column < columns.size(); ++column)
        view_->setColumnWidth(static_cast<int>(column), columnWidths_[column]);
    // Qt sends keys to the view and mouse events to its viewport, so the filter is needed on both.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    setFocusProxy(view_);
    if (!control.message.empty()) {
        // The status text names the list, for the status bar and for
        // assistive technology.
        view_->setStatusTip(QString::fromStdString(control.message));
        view_->setAccessibleName(QString::fromStdString(control.message));
    }

    // The scroll bar only reports what the user asks of it; the procedure
    // decides where its thumb stands.
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setObjectName("ListScrollBar");
    bar_->setRange(0, 100);
    bar_->setPageStep(10);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setAccessibleName("Vertical");
    QObject::connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) { scrollBarAction(action); });
    QObject::connect(bar_, &QScrollBar::sliderReleased, this, [this] {
        // The drop position is stored before the event is reported, so that it can be read while
        // the event is handled. It is at least 1, because setThumb() uses 0 to clear it: a drag to
        // the very top reads as 1.
        dropped_ = std::max(bar_->sliderPosition(), 1);
        // The slider goes back to where the procedure last put it, until setThumb() moves it.
        bar_->setSliderPosition(thumb_);
        report(Event::ScrollDrag);
    });

    // Connected after setModel(), which gives the view a new selection model. Changes made by
    // showSelection() are kept out by showing_, so a selection set by the program is not reported
    // as the user's.
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& current) {
                         if (!showing_ && current.isValid())
                             userSelected(current.row() + 1);
                     });
}

void ListControl::changeEvent(QEvent* event)
{
    // Rows as high as the list's font needs, however the style would have them.
    if (event->type() == QEvent::FontChange) {
        const int rowHeight = QFontMetrics(font()).height() + 4;
        view_->verticalHeader()->setMinimumSectionSize(rowHeight);
        view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    }
    QWidget::changeEvent(event);
}

void ListControl::resizeEvent(QResizeEvent*)
{
    const int barWidth = bar_->sizeHint().width();
    view_->setGeometry(0, 0, width() - barWidth, height());
    bar_->setGeometry(width() - barWidth, 0, barWidth, height());
    fitColumns();
    // The view settles its own scroll bars after this; the rows are counted
    // once it has.
    if (!checkPending_) {
        // Several resizes in a row queue a single check, which sees the last size.
        checkPending_ = true;
        QMetaObject::invokeMethod(this, [this] { checkVisibleRows(); }, Qt::QueuedConnection);
    }
}

// Widens the columns in proportion when the view has room to spare; otherwise they keep their
// defined widths. Widths of 100, 100 and 100 in 400 pixels become 133, 133 and 134: the last takes
// what rounding left over.
void ListControl::fitColumns()
{
    int defined = 0;
    for (int width : columnWidths_)
        defined += width;
    const int room = view_->width() - 2 * view_->frameWidth();
    const bool share = defined > 0 && room > defined;
    int given = 0;
    for (size_t column = 0; column < columnWidths_.size(); ++column) {
        int width = columnWidths_[column];
        if (share)
            width = column + 1 == columnWidths_.size()
                        ? room - given
                        : static_cast<int>(static_cast<long long>(width) * room / defined);
        given += width;
        view_->setColumnWidth(static_cast<int>(column), width);
    }
}

void ListControl::checkVisibleRows()
{
    checkPending_ = false;
    // Taken even while a window of the procedure's thread blocks this one:
    // the page is to fit the list once the procedure is back.
    if (shownFor_ > 0 && model_->rowCount() > 0 && visibleRows() != shownFor_)
        window_.enqueue(Event::Resized, equate_, false);
}

// Call it after the rows have changed. The selection is brought into range before it is shown: row
// 7 of a list that now has 5 becomes 5, an empty list gives 0, and 0 becomes 1 once there are
// rows.
void ListControl::redisplay()
{
    shownFor_ = visibleRows();
    model_->take(rows_);
    const int rows = model_->rowCount();
    selected_ = rows == 0 ? 0 : std::clamp(selected_, 1, rows);
    showSelection();
    bar_->setSliderPosition(thumb_);
}

int ListControl::selectedRow() const
{
    // Counts the procedure's live rows where there are any, not the copy on show. If row 8 was
    // selected and 4 rows are left, the answer is 4 even before the next redisplay.
    const int rows = rows_ ? rows_->records() : model_->rowCount();
    return rows == 0 ? 0 : std::clamp(selected_, 1, rows);
}

void ListControl::selectRow(int row)
{
    // A row beyond the copy on show is remembered without touching the view, so a row just added
    // can be selected before redisplay() brings it in. Zero or less clears the selection.
    selected_ = std::max(row, 0);
    if (selected_ <= model_->rowCount())
        showSelection();
}

void ListControl::showSelection()
{
    // The flag must cover both branches, since clearing the selection changes the current row too.
    showing_ = true;
    if (selected_ >= 1 && selected_ <= model_->rowCount()) {
        const QModelIndex index = model_->index(selected_ - 1, 0);
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    } else {
        view_->selectionModel()->clear();
    }
    showing_ = false;
}

void ListControl::setThumb(int value)
{
    // A new thumb position ends the last drag, so its drop position is forgotten. Values outside 0
    // to 100 are cut: 130 becomes 100.
    dropped_ = 0;
    thumb_ = std::clamp(value, 0, 100);
    bar_->setSliderPosition(thumb_);
}

// Counts whole rows: 205 pixels at 20 a row give 10. The viewport is measured because it leaves
// out the heading. The result is at least 1, and the row height is held above 0 for the division.
int ListControl::visibleRows() const
{
    const int rowHeight = std::max(view_->verticalHeader()->defaultSectionSize(), 1);
    return std::max(view_->viewport()->height() / rowHeight, 1);
}

QWidget* buildList(WindowImpl& window, const ControlDefinition& control, int equate)
{
    // The list becomes a child of the client area, which must exist by now and will delete it.
    return new ListControl(window, control, equate, window.client);
}

ListControl* listOf(const WindowImpl& window, int equate)
{
    auto found = window.controls.find(equate);
    if (found == window.controls.end())
        return nullptr;
    // The cast gives null for a control of another kind, so callers have to test the result for
    // that as well as for an unknown equate.
    return dynamic_cast<ListControl*>(found->second.widget.data());
}

} // namespace rt
