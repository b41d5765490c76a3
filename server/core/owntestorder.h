#pragma once
// The order of a teacher's own test from "Własne testy" (the folder Orbivo's editor saves into):
// the test is found by its title, packed into its archive and handed to the server.

#include <QString>
#include <QStringList>

class ClassroomServer;

// The pupils reached, or -1 with a Polish reason (no such test, damaged, too large).
int orderOwnTestByTitle(ClassroomServer &server, const QString &title, const QStringList &names, QString *error);
// The titles of the usable own tests, for the teacher to choose from.
QStringList ownTestTitles();
