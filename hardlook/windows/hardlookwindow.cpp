#include "hardlookwindow.h"

#include "loadingwindow.h"
#include "report.h"
#include "reportprinter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>

using namespace hardlook;

namespace {

// The drive image list, in DriveIcon order.
QIcon driveIcon(int index)
{
    static const char *const files[] = {"drive_removable", "drive_fixed", "drive_cdrom", "drive_network"};
    if (index < 0 || index >= int(std::size(files)))
        return QIcon();
    return QIcon(QStringLiteral(":/hardlook/%1.png").arg(QLatin1String(files[index])));
}

// The width a column needs for its heading and its widest cell, within reason.
int neededWidth(const QTreeWidget *list, int column)
{
    int need = list->header()->sectionSizeHint(column);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        need = qMax(need, list->sizeHintForIndex(list->model()->index(row, column)).width() + 8);
    return qMin(need, 320);
}

// Column widths for the list's current width: the designed widths, widened where this font
// needs more, narrowed again (first where a column has room to spare, then down to the designed
// width) so that the last column keeps at least its designed width. The last column takes the
// rest.
void fitColumns(QTreeWidget *list, const QVector<int> &designed)
{
    const int last = designed.size() - 1;
    QVector<int> need(designed.size()), width(designed.size());
    int overflow = designed[last] - list->viewport()->width();
    for (int column = 0; column < last; ++column) {
        need[column] = neededWidth(list, column);
        width[column] = qMax(designed[column], need[column]);
        overflow += width[column];
    }
    for (const bool keepDesigned : {false, true}) {
        for (int column = 0; column < last && overflow > 0; ++column) {
            const int floor = keepDesigned ? designed[column] : need[column];
            const int cut = qBound(0, width[column] - floor, overflow);
            width[column] -= cut;
            overflow -= cut;
        }
    }
    for (int column = 0; column < last; ++column)
        list->setColumnWidth(column, width[column]);
}

} // namespace

HardlookWindow::HardlookWindow(SystemQueries &system, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Hardlook..."));
    setWindowIcon(QIcon(QStringLiteral(":/hardlook/hardlook.png")));
    setFixedSize(536, 304);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    auto *heading = new QLabel(QStringLiteral("Informacje o Twoim systemie..."), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_tabs, 1);

    const QString parameter = QStringLiteral("Parametr");
    QTreeWidget *hardware = addTab(QStringLiteral("TabSheet1"), QStringLiteral("ListView1"),
                                   QStringLiteral("Sprzęt"),
                                   {{parameter, 200}, {QStringLiteral("Wartosc"), 250}});
    QTreeWidget *systemList = addTab(QStringLiteral("TabSheet2"), QStringLiteral("ListView2"),
                                     QStringLiteral("System"),
                                     {{parameter, 200}, {QStringLiteral("Wartosc"), 250}});
    QTreeWidget *drives = addTab(QStringLiteral("TabSheet3"), QStringLiteral("ListView3"),
                                 QStringLiteral("Dyski"),
                                 {{QStringLiteral("Dysk"), 180}, {QStringLiteral("System plików"), 80},
                                  {QStringLiteral("Pojemność dysku"), 110},
                                  {QStringLiteral("Wolny obszar"), 110}});
    QTreeWidget *environment = addTab(QStringLiteral("TabSheet4"), QStringLiteral("ListView4"),
                                      QStringLiteral("Zmienne systemowe"),
                                      {{QStringLiteral("Zmienna"), 200}, {QStringLiteral("Ścieżka"), 250}});
    QTreeWidget *memory = addTab(QStringLiteral("TabSheet5"), QStringLiteral("ListView5"),
                                 QStringLiteral("Pamięć operacyjna"),
                                 {{parameter, 250}, {QStringLiteral("Wartość"), 200}});
    m_tabs->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QToolButton *print = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("Drukuj"),
                                   QStringLiteral(":/hardlook/SpeedButton1.png"));
    QToolButton *close = addButton(QStringLiteral("SpeedButton2"), QStringLiteral("Zamknij"),
                                   QStringLiteral(":/hardlook/SpeedButton2.png"));
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(print, &QToolButton::clicked, this, &HardlookWindow::printInformation);
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_collection = collect(system, QLocale());
    fill(hardware, m_collection.hardware);
    fill(systemList, m_collection.system);
    fill(drives, m_collection.drives);
    fill(environment, m_collection.environment);
    fill(memory, m_collection.memory);
}

QTreeWidget *HardlookWindow::addTab(const QString &tabName, const QString &listName,
                                    const QString &title, const QList<QPair<QString, int>> &columns)
{
    auto *page = new QWidget;
    page->setObjectName(tabName);
    auto *list = new QTreeWidget(page);
    list->setObjectName(listName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->setColumnCount(columns.size());
    QStringList titles;
    for (const auto &column : columns)
        titles << column.first;
    list->setHeaderLabels(titles);
    list->header()->setSectionsMovable(false);
    QVector<int> designed;
    for (int i = 0; i < columns.size(); ++i) {
        list->setColumnWidth(i, columns[i].second);
        designed << columns[i].second;
    }
    m_lists << FittedList{list, designed};
    list->viewport()->installEventFilter(this);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(list);
    m_tabs->addTab(page, title);
    return list;
}

void HardlookWindow::fill(QTreeWidget *list, const QVector<Row> &rows)
{
    for (const Row &row : rows) {
        auto *item = new QTreeWidgetItem(list, QStringList(row.caption) << row.values);
        // Long values (search paths) are cut at the column's edge: the whole text as a tip.
        for (int column = 0; column < item->columnCount(); ++column)
            item->setToolTip(column, item->text(column));
        if (row.icon >= 0)
            item->setIcon(0, driveIcon(row.icon));
    }
}

QToolButton *HardlookWindow::addButton(const QString &name, const QString &text, const QString &picture)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(96);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

bool HardlookWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (const FittedList &fitted : std::as_const(m_lists)) {
            if (fitted.list->viewport() == watched)
                fitColumns(fitted.list, fitted.designed);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HardlookWindow::printInformation()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString report = buildReport(m_collection);
    QGuiApplication::restoreOverrideCursor();
    ReportPrinter::get().print(report, reportTitle(), this);
}

std::unique_ptr<HardlookWindow> createHardlookWindow(SystemQueries &system)
{
    const std::unique_ptr<LoadingWindow> loading = std::make_unique<LoadingWindow>();
    loading->showCentred();
    loading->setStatus(QStringLiteral("Zbieranie informacji o Twoim systemie"));
    try {
        return std::make_unique<HardlookWindow>(system);
    } catch (...) {
        return nullptr;
    }
}
