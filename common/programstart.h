#pragma once
// What every program of Orbivo (Orbivo, OrbivoSerwer, Hardlook, Vizytka) does once its
// application object exists: Qt's own texts (standard buttons, edit menus, file and print
// dialogs) in Polish, and every plain top-level window exposed to screen readers as a window
// named by its title. Header-only, so the companion programs use it without linking Orbivo.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

namespace ProgramStart {

// The property a window sets to be announced with another role than a plain window
// (QAccessible::AlertMessage for a notice that must be read out when it appears).
inline constexpr char WindowRoleProperty[] = "orbivoAccessibleRole";

// Loads Qt's Polish translations from Qt's translations folder; false when they are not
// installed there (Qt's texts then stay English, nothing else changes).
inline bool loadPolishQt(QCoreApplication &app)
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    QObject::connect(&app, &QObject::destroyed, [] { translator = nullptr; });
    return true;
}

// Qt exposes a top-level window made from a plain QWidget as a "client" area without a role of
// its own; this factory is asked once the class walk reaches QWidget, that is for windows that
// are neither dialogs, main windows, menus nor any other widget Qt describes itself.
inline QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->isWindow())
        return nullptr;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::SplashScreen:
        break;
    default: // pop-ups, tooltips, the desktop: Qt's own description
        return nullptr;
    }
    const QVariant role = widget->property(WindowRoleProperty);
    return new QAccessibleWidget(widget, role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Window);
}

inline void exposeWindows()
{
    QAccessible::installFactory(&windowInterface);
}

// Both, as each program's main() calls it right after creating its application object.
inline void prepare(QCoreApplication &app)
{
    loadPolishQt(app);
    exposeWindows();
}

// The error that stops a program before its event loop runs (a missing codec, wrong options):
// a critical box in a loop of its own, the one place where that is right, since main() has no
// loop yet and returns as soon as the box is closed.
inline void fatal(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace ProgramStart
