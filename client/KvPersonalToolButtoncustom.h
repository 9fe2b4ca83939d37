#pragma once

#include <QToolButton>

// The title bar's personal button: the signed-in user's picture and name ("Not Log In" while nobody
// is signed in). Clicking it opens the personal menu; its actions are the menu's choices.
class KvPersonalToolButtoncustom final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalToolButtoncustom)

public:
    static constexpr int kIconSize = 40;
    static constexpr int kFontPixelSize = 18;
    static constexpr const char *kFontFamily = "Microsoft YaHei";

    explicit KvPersonalToolButtoncustom(QWidget *parent = nullptr);

    // The picture at path (a file or a resource); an unreadable picture leaves the previous one.
    void setIconPath(const QString &path);
    QString iconPath() const { return m_iconPath; }

private:
    QString m_iconPath;
};
