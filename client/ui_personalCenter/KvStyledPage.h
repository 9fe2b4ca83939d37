#pragma once

#include <QWidget>

// A page of the personal or help centre: a plain widget that draws its style-sheet background
// itself (a bare QWidget subclass would ignore it).
class KvStyledPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvStyledPage)

public:
    explicit KvStyledPage(QWidget *parent = nullptr);
    ~KvStyledPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
