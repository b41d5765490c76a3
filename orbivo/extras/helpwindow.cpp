#include "helpwindow.h"

#include "extras/addresslink.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

const QString HelpWindow::Caption = QStringLiteral("Pomoc programu Orbivo");

namespace {
QPointer<HelpWindow> &shown()
{
    static QPointer<HelpWindow> window;
    return window;
}

QToolButton *toolButton(const QString &name, const QString &text, const QString &tip, QStyle::StandardPixmap icon,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

HelpWindow::HelpWindow(const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(QDir::cleanPath(folder))
{
    setObjectName(QStringLiteral("Pomoc"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    backButton = toolButton(QStringLiteral("Wstecz"), QStringLiteral("Wstecz"),
                            QStringLiteral("Poprzednia strona (Alt+Strzałka w lewo)"), QStyle::SP_ArrowBack, this);
    forwardButton = toolButton(QStringLiteral("Dalej"), QStringLiteral("Dalej"),
                               QStringLiteral("Następna strona (Alt+Strzałka w prawo)"), QStyle::SP_ArrowForward, this);
    homeButton = toolButton(QStringLiteral("Start"), QStringLiteral("Strona główna"),
                            QStringLiteral("Pierwsza strona pomocy"), QStyle::SP_DirHomeIcon, this);
    printButton = toolButton(QStringLiteral("Drukuj"), QStringLiteral("Drukuj"),
                             QStringLiteral("Drukuj tę stronę (Ctrl+P)"), QStyle::SP_FileIcon, this);
    auto *closeButton = toolButton(QStringLiteral("Zamknij"), QStringLiteral("Zamknij"),
                                   QStringLiteral("Zamknij pomoc (Esc)"), QStyle::SP_DialogCloseButton, this);
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {backButton, forwardButton, homeButton, printButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(closeButton);

    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("strona"));
    browser->setAccessibleName(QStringLiteral("Strona pomocy"));
    browser->setOpenLinks(false);
    browser->setSearchPaths({m_folder});
    // The pages' style sheet, which the rich text engine does not load from their links itself.
    QFile style(QDir(m_folder).filePath(QStringLiteral("styl.css")));
    if (style.open(QIODevice::ReadOnly))
        browser->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));

    contentsList = new QListWidget(this);
    contentsList->setObjectName(QStringLiteral("spis"));
    contentsList->setAccessibleName(QStringLiteral("Spis treści"));
    m_contents = HelpPages::contents(m_folder);
    for (const HelpPages::Entry &e : m_contents)
        contentsList->addItem(e.title);

    auto *searchPage = new QWidget(this);
    searchEdit = new QLineEdit(searchPage);
    searchEdit->setObjectName(QStringLiteral("szukaj"));
    searchEdit->setPlaceholderText(QStringLiteral("Wpisz szukane słowa"));
    searchEdit->setAccessibleName(QStringLiteral("Szukane słowa"));
    searchEdit->setClearButtonEnabled(true);
    auto *searchButton = new QPushButton(QStringLiteral("&Szukaj"), searchPage);
    searchButton->setObjectName(QStringLiteral("szukajButton"));
    foundLabel = new QLabel(searchPage);
    foundLabel->setObjectName(QStringLiteral("znaleziono"));
    foundLabel->setWordWrap(true);
    foundLabel->setTextFormat(Qt::PlainText);
    foundList = new QListWidget(searchPage);
    foundList->setObjectName(QStringLiteral("wyniki"));
    foundList->setAccessibleName(QStringLiteral("Znalezione strony"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(searchEdit, 1);
    searchRow->addWidget(searchButton);
    auto *searchColumn = new QVBoxLayout(searchPage);
    searchColumn->addLayout(searchRow);
    searchColumn->addWidget(foundLabel);
    searchColumn->addWidget(foundList, 1);

    tabs = new QTabWidget(this);
    tabs->addTab(contentsList, QStringLiteral("Spis &treści"));
    tabs->addTab(searchPage, QStringLiteral("Sz&ukaj"));

    auto *split = new QSplitter(this);
    split->addWidget(tabs);
    split->addWidget(browser);
    split->setStretchFactor(1, 1);
    split->setSizes({230, 600});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(backButton, &QToolButton::clicked, browser, &QTextBrowser::backward);
    connect(forwardButton, &QToolButton::clicked, browser, &QTextBrowser::forward);
    connect(homeButton, &QToolButton::clicked, this, [this] { showPage(QLatin1String(HelpPages::IndexPage)); });
    connect(printButton, &QToolButton::clicked, this, &HelpWindow::print);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    connect(browser, &QTextBrowser::backwardAvailable, backButton, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forwardButton, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(browser, &QTextBrowser::historyChanged, this, &HelpWindow::pageShown);
    connect(contentsList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showPage(m_contents.value(contentsList->row(item)).page); });
    connect(contentsList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(m_contents.value(contentsList->row(item)).page); });
    connect(searchButton, &QPushButton::clicked, this, [this] { search(searchEdit->text()); });
    connect(searchEdit, &QLineEdit::returnPressed, this, [this] { search(searchEdit->text()); });
    auto openFound = [this](QListWidgetItem *item) {
        const int row = foundList->row(item);
        if (row < 0 || row >= m_found.size())
            return;
        showPage(m_found.at(row).page);
        // The first place of the first word found is selected on the page.
        const QString first = m_query.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        browser->moveCursor(QTextCursor::Start);
        if (!first.isEmpty())
            browser->find(first);
    };
    connect(foundList, &QListWidget::itemActivated, this, openFound);
    connect(foundList, &QListWidget::itemClicked, this, openFound);

    auto *back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, browser, &QTextBrowser::backward);
    auto *forward = new QShortcut(QKeySequence::Forward, this);
    connect(forward, &QShortcut::activated, browser, &QTextBrowser::forward);
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, &HelpWindow::print);
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        tabs->setCurrentIndex(1);
        searchEdit->setFocus();
        searchEdit->selectAll();
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    backButton->setEnabled(false);
    forwardButton->setEnabled(false);
    resize(860, 600);
    showPage(QLatin1String(HelpPages::IndexPage));
}

HelpWindow *HelpWindow::current()
{
    return shown();
}

HelpWindow *HelpWindow::showHelp(QWidget *owner)
{
    QWidget *parent = owner ? owner->window() : QApplication::activeModalWidget();
    HelpWindow *window = shown();
    if (window && window->parentWidget() != parent) {
        // One help window at a time, owned by the window that asked for it last.
        window->close();
        window = nullptr;
    }
    if (!window) {
        window = new HelpWindow(HelpPages::folder(), parent);
        shown() = window;
        if (parent) {
            const QRect area = parent->window()->geometry();
            window->move(area.center() - window->rect().center());
        }
    } else {
        window->showPage(QLatin1String(HelpPages::IndexPage));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString HelpWindow::page() const
{
    return QFileInfo(browser->source().toLocalFile()).fileName();
}

void HelpWindow::showPage(const QString &page)
{
    if (page.isEmpty())
        return;
    browser->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(page)));
    pageShown();
}

void HelpWindow::pageShown()
{
    const QString current = page();
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).page == current) {
            const QSignalBlocker block(contentsList);
            contentsList->setCurrentRow(i);
            return;
        }
    }
}

void HelpWindow::followLink(const QUrl &url)
{
    const QUrl target = browser->source().resolved(url);
    if (!target.isLocalFile()) {
        // Web and e-mail addresses belong to the system's programs.
        AddressLink::open(url.toString(QUrl::FullyEncoded), this);
        return;
    }
    // Only the pages of the help folder are shown.
    const QFileInfo file(target.toLocalFile());
    if (file.isFile() && QDir::cleanPath(file.absolutePath()) == QDir(m_folder).absolutePath())
        browser->setSource(target);
}

void HelpWindow::search(const QString &query)
{
    m_query = query.simplified();
    m_found = HelpPages::search(m_folder, m_query);
    foundList->clear();
    for (const HelpPages::Entry &e : m_found)
        foundList->addItem(e.title);
    tabs->setCurrentIndex(1);
    if (m_query.isEmpty())
        foundLabel->setText(QStringLiteral("Wpisz słowa, których szukasz."));
    else if (m_found.isEmpty())
        foundLabel->setText(QStringLiteral("Żadna strona pomocy nie zawiera: ") + m_query);
    else
        foundLabel->setText(QStringLiteral("Znalezione strony: %1").arg(m_found.size()));
    if (!m_found.isEmpty())
        foundList->setCurrentRow(0);
}

void HelpWindow::print()
{
    Dialogs::get().print(browser->document(), QStringLiteral("Drukuj stronę pomocy"));
}
