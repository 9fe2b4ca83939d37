/*
 * Answers modal widgets from a timer: each tick that finds queued answers and a visible modal
 * takes the oldest answer and applies it to that modal. Message boxes get their text recorded and
 * their button pressed; other widgets are recorded by their window title and then accepted,
 * rejected or closed.
 */
#include "KvModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {
// One answer is spent per tick, so queued answers go to successive modals at most once every 10
// ms.
constexpr int kPollMs = 10;
}

KvModalAnswerer::KvModalAnswerer(QObject *parent)
    : QObject(parent)
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &KvModalAnswerer::poll);
    timer->start(kPollMs);
}

void KvModalAnswerer::answer(QMessageBox::StandardButton button)
{
    m_answers.append(button);
}

void KvModalAnswerer::poll()
{
    if (m_answers.isEmpty())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    // The busy overlay is window-modal too, but it is feedback, not a question to answer.
    if (!modal || !modal->isVisible() || modal->inherits("KvProgressIndicatorHUD"))
        return;
    const QMessageBox::StandardButton wanted = m_answers.takeFirst();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_seen.append(box->text());
        m_titles.append(box->windowTitle());
        if (QAbstractButton *b = box->button(wanted)) {
            b->click();
            return;
        }
        // With no button of the wanted role in the box, done() still ends it with that button's
        // value as the result.
        box->done(wanted);
        return;
    }
    m_seen.append(modal->windowTitle());
    m_titles.append(modal->windowTitle());
    if (auto *dlg = qobject_cast<QDialog *>(modal)) {
        // A plain dialog has only accept or reject: Ok and Yes accept it, and any other answer
        // rejects it.
        const bool accept = wanted == QMessageBox::Ok || wanted == QMessageBox::Yes;
        accept ? dlg->accept() : dlg->reject();
    } else {
        modal->close();
    }
}
