#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// The inline message line of the directory's sheets and windows: a failure in red after a
// warning symbol, a result in green after a check mark, or nothing (hidden). Texts are shown as
// written, never as markup.
class LigneMessage : public QWidget
{
    Q_OBJECT

public:
    explicit LigneMessage(QWidget *parent = nullptr);

    // The error wins over the info when both are set.
    void afficher(const std::optional<QString> &erreur, const std::optional<QString> &info = {});
    QString texte() const;
    bool estErreur() const { return m_erreur; }

    static QColor rouge();
    static QColor vert();

private:
    QLabel *m_symbole = nullptr;
    QLabel *m_texte = nullptr;
    bool m_erreur = false;
};
