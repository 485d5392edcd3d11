#include "widgets/accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

#include "widgets/kit.h"

namespace widgets {

namespace {

// "&&" is a literal ampersand, a single "&" marks the access key and is not read.
QString withoutAccessKey(const QString &text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && ++i == text.size()) break;
        plain.append(text.at(i));
    }
    return plain;
}

// A group named by its caption. A screen reader meets the controls inside, and not the lines
// under the caption or a control that stays hidden (the main window's Command4): the program
// shows or hides nothing inside a frame once the frame is built, so what is left out never
// comes back.
class CaptionFrameInterface : public QAccessibleWidget {
public:
    explicit CaptionFrameInterface(CaptionFrame *frame)
        : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return withoutAccessKey(static_cast<CaptionFrame *>(widget())->title());
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return int(exposed().size()); }

    QAccessibleInterface *child(int index) const override {
        const QList<QWidget *> children = exposed();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        return int(exposed().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> exposed() const {
        QList<QWidget *> shown;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isWindow() || child->isHidden() || isDecoration(child)) continue;
            shown.append(child);
        }
        return shown;
    }
};

// A line outside a frame: a separator with nothing to say.
class DecorationInterface : public QAccessibleWidget {
public:
    explicit DecorationInterface(QWidget *line) : QAccessibleWidget(line, QAccessible::Separator) {}
};

class ValueLabelInterface : public QAccessibleWidget {
public:
    explicit ValueLabelInterface(ValueLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto *label = static_cast<const ValueLabel *>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty()) return label->spokenText();
        if (t == QAccessible::Value) return label->text();
        return QAccessibleWidget::text(t);
    }
};

// What Qt's own combo box interface does, but called by the field's accessible name: the list
// and, when editable, the text field are its children, and it opens its list on request.
class ComboBoxInterface : public QAccessibleWidget {
public:
    explicit ComboBoxInterface(ComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
                return combo()->currentText();
            case QAccessible::Value: return combo()->currentText();
            default: return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return combo()->isEditable() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override {
        if (index == 0 && combo()->view())
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable()) {
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }

    QAccessibleInterface *focusChild() const override {
        // The combo box holds the focus for its text field, where the typing goes.
        return combo()->isEditable() ? child(1) : nullptr;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (combo()->view() && combo()->view()->isVisible()) {
            combo()->hidePopup();
        } else {
            combo()->showPopup();
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    ComboBox *combo() const { return static_cast<ComboBox *>(widget()); }
};

class LinkLabelInterface : public QAccessibleWidget {
public:
    explicit LinkLabelInterface(LinkLabel *link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                if (!link()->accessibleName().isEmpty()) return link()->accessibleName();
                return link()->text();
            case QAccessible::Description: {
                // What the tooltip says, and where the link leads.
                const QString what = QAccessibleWidget::text(t);
                const QString where = link()->target().toString();
                return what.isEmpty() ? where : what + QStringLiteral(" (") + where + u')';
            }
            case QAccessible::Value: return link()->target().toString();
            default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override {
        if (action == pressAction()) link()->follow();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    LinkLabel *link() const { return static_cast<LinkLabel *>(widget()); }
};

// Asked for each class of an object from the most derived up, before Qt's own factory.
QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className == QLatin1String(CaptionFrame::staticMetaObject.className())) {
        return new CaptionFrameInterface(static_cast<CaptionFrame *>(object));
    }
    if (className == QLatin1String(ValueLabel::staticMetaObject.className())) {
        return new ValueLabelInterface(static_cast<ValueLabel *>(object));
    }
    if (className == QLatin1String(ComboBox::staticMetaObject.className())) {
        return new ComboBoxInterface(static_cast<ComboBox *>(object));
    }
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new LinkLabelInterface(static_cast<LinkLabel *>(object));
    }
    if (className == QLatin1String(Line::staticMetaObject.className())) {
        return new DecorationInterface(static_cast<Line *>(object));
    }
    if (className == QLatin1String(Panel::staticMetaObject.className())) {
        // Qt would call a plain frame a "frame", which a screen reader takes for a window.
        return new QAccessibleWidget(static_cast<Panel *>(object), QAccessible::Grouping);
    }
    if (className == QLatin1String("QWidget") && static_cast<QWidget *>(object)->isWindow()) {
        // A window built on a plain widget (the order form, the help viewer): Qt would call
        // it a filler, and a screen reader would not take it for the window it is.
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void ensureAccessibleInterfaces() {
    static const bool installed = [] {
        // The latest factory is asked first; Qt installs its own as the application starts.
        QAccessible::removeFactory(factory);
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool isDecoration(const QWidget *widget) { return qobject_cast<const Line *>(widget) != nullptr; }

}  // namespace widgets
