#pragma once

#include <QList>
#include <QStringList>
#include <QUndoCommand>
#include <QVariant>
#include <functional>

namespace accountwindow {

class EntryTable;

// One edited cell.
class SetCellCommand : public QUndoCommand {
public:
    SetCellCommand(EntryTable *table, int row, int column, QString text);
    void undo() override;
    void redo() override;

private:
    EntryTable *m_table;
    int m_row;
    int m_column;
    QString m_old;
    QString m_new;
};

// Rows added at `at`: by Insert or by a paste.
class InsertRowsCommand : public QUndoCommand {
public:
    InsertRowsCommand(EntryTable *table, int at, QList<QStringList> rows, const QString &text);
    void undo() override;
    void redo() override;

private:
    EntryTable *m_table;
    int m_at;
    QList<QStringList> m_rows;
};

// Rows removed by Delete; undoing puts each back in its place.
class RemoveRowsCommand : public QUndoCommand {
public:
    RemoveRowsCommand(EntryTable *table, QList<int> rows);
    void undo() override;
    void redo() override;

private:
    EntryTable *m_table;
    QList<int> m_rows;  // ascending
    QList<QStringList> m_removed;
};

// A change of one of the window's fields (a party's line, "Ke dni", a check box), which the
// field already shows when the command is pushed. Keystrokes into the same field follow each
// other into one step.
class SetFieldCommand : public QUndoCommand {
public:
    SetFieldCommand(int field, std::function<void(const QVariant &)> apply, QVariant old,
                    QVariant now, bool typing);
    void undo() override;
    void redo() override;
    int id() const override { return m_typing ? m_field : -1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    int m_field;
    std::function<void(const QVariant &)> m_apply;
    QVariant m_old;
    QVariant m_new;
    bool m_typing;
    bool m_shown = true;  // the field shows the new value already
};

}  // namespace accountwindow
