#include "accountwindow/undo.h"

#include "accountwindow/tables.h"

namespace accountwindow {

SetCellCommand::SetCellCommand(EntryTable *table, int row, int column, QString text)
    : QUndoCommand(QStringLiteral("úprava buňky")),
      m_table(table),
      m_row(row),
      m_column(column),
      m_old(table->text(row, column)),
      m_new(std::move(text)) {}

void SetCellCommand::undo() { m_table->setText(m_row, m_column, m_old); }
void SetCellCommand::redo() { m_table->setText(m_row, m_column, m_new); }

InsertRowsCommand::InsertRowsCommand(EntryTable *table, int at, QList<QStringList> rows,
                                     const QString &text)
    : QUndoCommand(text), m_table(table), m_at(at), m_rows(std::move(rows)) {}

void InsertRowsCommand::undo() {
    QList<int> rows;
    for (int i = 0; i < m_rows.size(); ++i) rows.append(m_at + i);
    m_table->removeEntries(rows);
}

void InsertRowsCommand::redo() { m_table->insertEntries(m_at, m_rows); }

RemoveRowsCommand::RemoveRowsCommand(EntryTable *table, QList<int> rows)
    : QUndoCommand(QStringLiteral("odstranění řádků")), m_table(table), m_rows(std::move(rows)) {
    std::sort(m_rows.begin(), m_rows.end());
    m_rows.erase(std::unique(m_rows.begin(), m_rows.end()), m_rows.end());
}

void RemoveRowsCommand::redo() { m_removed = m_table->removeEntries(m_rows); }

void RemoveRowsCommand::undo() {
    // Ascending, so that each row goes back where it stood.
    for (qsizetype i = 0; i < m_rows.size(); ++i) m_table->insertEntries(m_rows[i], {m_removed[i]});
}

SetFieldCommand::SetFieldCommand(int field, std::function<void(const QVariant &)> apply,
                                 QVariant old, QVariant now, bool typing)
    : QUndoCommand(QStringLiteral("úprava pole")),
      m_field(field),
      m_apply(std::move(apply)),
      m_old(std::move(old)),
      m_new(std::move(now)),
      m_typing(typing) {}

void SetFieldCommand::undo() {
    m_apply(m_old);
    m_shown = false;
}

void SetFieldCommand::redo() {
    if (!m_shown) m_apply(m_new);
    m_shown = false;
}

bool SetFieldCommand::mergeWith(const QUndoCommand *other) {
    const auto *next = static_cast<const SetFieldCommand *>(other);
    if (next->m_field != m_field) return false;
    m_new = next->m_new;
    return true;
}

}  // namespace accountwindow
