#pragma once

#include <QToolButton>

// The title bar's personal button: the signed-in user's picture and name ("Not Log In" while nobody
// is signed in). Clicking it opens the personal menu; its actions are the menu's choices.
// The name comes from the backend and can be of any length: it is shown on one line, elided to
// kMaxTextWidth designed pixels, with the whole name as the tool tip, so the title bar keeps its size.
class KvPersonalToolButtoncustom final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalToolButtoncustom)

public:
    static constexpr int kIconSize = 40;
    static constexpr int kFontPixelSize = 18;
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr int kMaxTextWidth = 240;

    explicit KvPersonalToolButtoncustom(QWidget *parent = nullptr);

    // Shows name (line breaks and other control characters as spaces), elided when too wide.
    void setDisplayName(const QString &name);
    QString displayName() const { return m_displayName; }

    // The picture at path (a file or a resource); an unreadable picture leaves the previous one.
    void setIconPath(const QString &path);
    QString iconPath() const { return m_iconPath; }

private:
    QString m_iconPath;
    QString m_displayName;
};
