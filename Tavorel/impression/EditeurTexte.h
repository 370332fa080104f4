#pragma once

#include <QColor>
#include <QTextEdit>

#include <optional>

// The formatting at the selection, as the editor's toolbar shows it.
struct EditeurHTMLEtat
{
    QString police;                // "" for the default family, else the face's PostScript name
    qreal taille = 15;             // points
    std::optional<QColor> couleur; // none: the text colour
    bool gras = false;             // every run of the selection
    bool italique = false;
    bool souligne = false;
    bool barre = false;
    Qt::Alignment alignement = Qt::AlignLeft;
    bool liste = false;
    bool selection = false;
    bool operator==(const EditeurHTMLEtat &) const = default;
};

// The text area of the rich-text editor: formatting operations, each one undo step, Tab that
// moves the focus, Ctrl+B/I/U before any menu shortcut, addresses linked as they are typed, and
// links that are never opened. Its document refuses resources but data: images, pastes too.
class EditeurTexte : public QTextEdit
{
    Q_OBJECT

public:
    explicit EditeurTexte(QWidget *parent = nullptr);

    EditeurHTMLEtat etat() const;

    void appliquerPolice(const QString &postScript);
    void appliquerTaille(qreal taille);
    // None: back to the text colour.
    void appliquerCouleur(const std::optional<QColor> &couleur);
    void basculerGras();
    void basculerItalique();
    void basculerSouligne();
    void basculerBarre();
    void appliquerAlignement(Qt::Alignment alignement);
    void basculerListe();
    void effacerMiseEnForme();
    // An empty address removes the link from the selection; "://" or "mailto:" kept as typed,
    // anything else gets "https://" in front.
    void appliquerLien(const QString &adresse);
    static QString adresseLien(const QString &saisie);

Q_SIGNALS:
    void etatChange(const EditeurHTMLEtat &etat);

protected:
    bool event(QEvent *e) override;
    // A pasted image is shown only when it travels inside the text (data:); nothing is fetched.
    QVariant loadResource(int type, const QUrl &name) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Applies `modifier` to the runs of the selection, else to the typing format.
    void modifierCaracteres(const std::function<void(QTextCharFormat &)> &modifier);
    void modifierParagraphes(const std::function<void(QTextBlockFormat &)> &modifier);
    void lierAdresseTapee();
    // Links show in the link colour, underlined, as display only: nothing of it is stored.
    void montrerLiens();
    void publier();

    EditeurHTMLEtat m_etat;
};
