#pragma once

#include <QComboBox>

// An editable combo box bound to a text: it offers a list of values, completes a typed prefix
// from them and still takes free text. The text goes out at every keystroke and every pick.
class ChampCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit ChampCombo(QWidget *parent = nullptr);

    // Items are replaced whenever the list differs; the text only when it differs.
    void definir(const QString &texte, const QStringList &valeurs);
    QString texte() const { return currentText(); }

Q_SIGNALS:
    void texteModifie(const QString &texte);
};
