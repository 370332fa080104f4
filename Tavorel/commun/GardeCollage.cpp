#include "commun/GardeCollage.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool estChampMultiligne(const QObject *objet)
{
    return qobject_cast<const QTextEdit *>(objet) || qobject_cast<const QPlainTextEdit *>(objet);
}

// Whether the clipboard (or the selection) holds something at all; a program that owned it and
// closed leaves an offer without any format.
bool offreQuelqueChose(QClipboard::Mode mode)
{
    const QMimeData *donnees = QGuiApplication::clipboard()->mimeData(mode);
    return donnees && !donnees->formats().isEmpty();
}

} // namespace

void GardeCollage::installer()
{
    static QPointer<GardeCollage> garde;
    if (garde)
        return;
    garde = new GardeCollage(qApp);
    qApp->installEventFilter(garde);
}

bool GardeCollage::eventFilter(QObject *objet, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // The key goes to the field itself.
        return estChampMultiligne(objet) &&
               static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
               !offreQuelqueChose(QClipboard::Clipboard);
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection; the click lands on the field's viewport.
        return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
               estChampMultiligne(objet->parent()) && !offreQuelqueChose(QClipboard::Selection);
    default:
        return false;
    }
}

#include "moc_GardeCollage.cpp"
