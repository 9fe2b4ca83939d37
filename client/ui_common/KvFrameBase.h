#pragma once

#include "KvStyleSheet.h"

#include <QFrame>

#include <memory>

class QVBoxLayout;

// The base of every page shown inside the main window: a frame drawn by its object-name style
// sheet. It keeps a "Contents" widget in a layout of its own that it does not install, since a
// page lays itself out from its own form.
class KvFrameBase : public QFrame, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvFrameBase)

public:
    explicit KvFrameBase(QWidget *parent = nullptr);
    ~KvFrameBase() override;

    QWidget *contentsWidget() const { return m_contents; }
    QVBoxLayout *contentsLayout() const { return m_layout.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_contents = nullptr;
    // Not installed on the frame, so the frame does not own it.
    std::unique_ptr<QVBoxLayout> m_layout;
};
