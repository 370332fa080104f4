#include "gestion/ZoneTexte.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

ZoneTexte::ZoneTexte(QWidget *parent, std::optional<int> hauteur) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    document()->setDocumentMargin(4);
    setObjectName(QStringLiteral("zoneTexte"));
    // Disabled, it greys as a line field does: a white box would look as if it took typing.
    setStyleSheet(QStringLiteral("ZoneTexte { background: palette(base); border: 1px solid "
                                 "palette(mid); border-radius: 4px; } "
                                 "ZoneTexte:disabled { background: palette(window); }"));
    if (hauteur)
        setFixedHeight(*hauteur);
    connect(this, &QPlainTextEdit::textChanged, this, &ZoneTexte::saisie);
}

void ZoneTexte::definirTexte(const QString &texte)
{
    // The change being handed back is the user's own: the field already shows it.
    if (m_enSaisie || texte == toPlainText())
        return;
    const QScopedValueRollback garde(m_remplacement, true);
    setPlainText(texte);
}

int ZoneTexte::ligneDeBase() const
{
    // The frame, then the text's inset, then the ascent of the field's font.
    const int cadre = viewport()->geometry().top();
    return cadre + int(document()->documentMargin()) + QFontMetrics(font()).ascent();
}

void ZoneTexte::aligner(QLabel &etiquette, const ZoneTexte &zone)
{
    etiquette.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int ascent = QFontMetrics(etiquette.font()).ascent();
    const QMargins m = etiquette.contentsMargins();
    etiquette.setContentsMargins(m.left(), std::max(0, zone.ligneDeBase() - ascent), m.right(),
                                 m.bottom());
}

void ZoneTexte::saisie()
{
    if (m_remplacement)
        return;
    m_enSaisie = true;
    Q_EMIT texteChange(toPlainText());
    QTimer::singleShot(0, this, [this] { m_enSaisie = false; });
}

#include "moc_ZoneTexte.cpp"
