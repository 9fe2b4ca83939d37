#pragma once

#include "KvStyleSheet.h"

#include <QDialog>

class KvTitleBar;
class QVBoxLayout;

// A frameless dialog that draws its own title bar above a "Contents" widget. Subclasses build
// their user interface inside contentsWidget(); the title-bar operations are forwarded.
class KvDialogBase : public QDialog, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDialogBase)

public:
    static constexpr int kTitleBarStretch = 40;
    static constexpr int kContentsStretch = 980;

    explicit KvDialogBase(QWidget *parent = nullptr);
    ~KvDialogBase() override;

    QWidget *contentsWidget() const { return m_contents; }
    KvTitleBar *titleBar() const { return m_titleBar; }

    void setTitle(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void setTitleFont(int pixelSize, const QString &color);
    void setTitleBarButtonsVisible(bool close, bool minimize, bool maximize, bool icon, bool title);
    void setCloseButtonImages(const QString &normal, const QString &hover, const QString &pressed);
    void setDoubleClickDisabled(bool disabled);
    void addTitleBarWidget(QWidget *widget);
    void addTitleBarSeparator();
    // The whole dialog drawn with this border image (selected by the dialog's current object name).
    void setBackgroundImage(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KvTitleBar *m_titleBar = nullptr;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
