#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The rows of the subnet mask lists: "/", the prefix length, three blanks and the dotted mask in
// brackets ("/24   (255.255.255.0)"), prefix 32 down to 1, and with the prefix 0 first where a
// list offers the whole address space.
namespace SubnetRows {

// The 32 rows (33 with "/0   (0.0.0.0)" first).
const QStringList& Rows(bool withWholeSpace = false);

// Fills a drop-down list with the rows and selects the first.
void Fill(QComboBox* list, bool withWholeSpace = false);

// Selects the first row that begins with "/", the prefix and a blank; without one the selection
// stays where it is. True when a row was selected.
bool SelectPrefix(QComboBox* list, int prefix);

// The prefix a row stands for: the number after its slash ("/8   (255.0.0.0)" gives 8).
int PrefixOfRow(const QString& row);

} // namespace SubnetRows
