#pragma once
#include <QString>
#include <QStringList>

// The "mailto:" address of a letter to the author: the subject and every body line are
// percent-encoded, and each body line is preceded by an encoded line break ("%0D%0A"), so the
// body begins with one. An "&", "?", "#" or "%" typed in the letter stays text and cannot cut or
// change the address.
namespace Mailto {

QString address(const QString &to, const QString &subject, const QStringList &bodyLines);

// The lines of a multi-line text as a memo counts them: none for an empty text, and a final
// line break does not start another line.
QStringList lines(const QString &text);

} // namespace Mailto
