#pragma once

#include <QPlainTextEdit>

class QLabel;

#include <optional>

// The record windows' multi-line free text (comments, notes, descriptions): plain text only,
// lines wrapped to the width, scrolling vertically; Tab and Shift+Tab move the focus instead of
// typing a tab. It is bound both ways to the window's value: texteChange() on every edit,
// definirTexte() from the window, which replaces the text only when it differs and never while
// the user's own edit is being passed on, so the cursor stays where the user left it.
class ZoneTexte : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Without `hauteur` the field takes the height its layout gives it.
    explicit ZoneTexte(QWidget *parent = nullptr, std::optional<int> hauteur = std::nullopt);

    QString texte() const { return toPlainText(); }
    void definirTexte(const QString &texte);
    // True from a user edit until the event loop turns again.
    bool enSaisie() const { return m_enSaisie; }

    // The first line's text baseline, from the top of the field.
    int ligneDeBase() const;
    // Moves a label laid out top-aligned beside the field (same top) down so that its first
    // line stands on the field's first baseline.
    static void aligner(QLabel &etiquette, const ZoneTexte &zone);

Q_SIGNALS:
    void texteChange(const QString &texte);

private:
    void saisie();

    bool m_enSaisie = false;
    bool m_remplacement = false;
};
