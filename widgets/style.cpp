#include "widgets/style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <functional>
#include <optional>

namespace widgets {

namespace {

// An icon that asks the base style for its picture on first use, and from then on is that
// picture. Copies of a QIcon share one engine, so the picture is read once for all of them.
class DeferredIcon final : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> make) : m_make(std::move(make)) {}

    QIconEngine *clone() const override { return new DeferredIcon(*this); }
    QString key() const override { return QStringLiteral("KorvatoDeferredIcon"); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Before Qt 6.8 the size comes in device pixels, already multiplied by the scale.
        return icon().pixmap(scale > 0 ? (QSizeF(size) / scale).toSize() : size, scale, mode,
                             state);
#else
        return icon().pixmap(size, scale, mode, state);
#endif
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }

    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                 QIcon::State state) override {
        icon().addFile(fileName, size, mode, state);
    }

private:
    QIcon &icon() {
        if (!m_icon) m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

}  // namespace

Style::Style() = default;

QIcon Style::standardIcon(StandardPixmap picture, const QStyleOption *option,
                          const QWidget *widget) const {
    // A plain option (the state, direction and palette of the asking control) is kept for the
    // drawing; a richer one, whose kind of option this style cannot copy, means reading now.
    if (option && option->type != QStyleOption::SO_Default)
        return QProxyStyle::standardIcon(picture, option, widget);
    std::optional<QStyleOption> kept;
    if (option) kept.emplace(*option);
    QPointer<const QWidget> asker(widget);
    QPointer<QStyle> base(baseStyle());
    return QIcon(new DeferredIcon([base, picture, kept, asker]() -> QIcon {
        if (!base) return {};
        return base->standardIcon(picture, kept ? &*kept : nullptr, asker.data());
    }));
}

}  // namespace widgets
