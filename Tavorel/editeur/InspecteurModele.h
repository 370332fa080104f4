#pragma once

#include "ElementModele.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ModeleEdition;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class PuceColonne;
class QVBoxLayout;

// The right-hand column of the template editor: the page and band settings when no block is
// chosen, the group's text style when several are, the inspector of the one chosen block
// otherwise, then the window's error lines. Its controls are built once per pane and block and
// refreshed with their signals blocked at every change, so that a field being typed in keeps
// its caret.
class InspecteurModele : public QWidget
{
    Q_OBJECT

public:
    enum class Volet { page, groupe, bloc };

    explicit InspecteurModele(ModeleEdition *edition, QWidget *parent = nullptr);

    Volet volet() const { return m_volet; }
    // "–" for a negative value, else the French number and " pt" (8,5 pt).
    static QString libellePoints(double v);
    // The sizes 5 to 30 by halves, and the current one when it is not among them, ascending.
    static QList<double> tailles(double courante);
    // A text that holds one of the HTML tags a text block can carry.
    static bool contientHTML(const QString &texte);
    // A picture file as a block stores it: PNG in Base64, at most 800 pt wide, and its size in
    // points; none when it cannot be read.
    struct ImageChoisie
    {
        QString base64;
        QSizeF taille;
    };
    static std::optional<ImageChoisie> lireImage(const QString &fichier);
    // The dragged column just before `avant` (last for ""); false when nothing moves.
    static bool deplacerColonne(QList<ColonneEtat> &colonnes, const QString &glissee,
                                const QString &avant);
    // The size a lines table's body is drawn at: 8.5 for a 10 pt block without a font.
    static double tailleCorps(const ElementModele &e);
    // Its title row's: "entete.taille" when it reads as a number, else the body's.
    static double tailleEnTete(const ElementModele &e);
    // The shortest decimal text with a point and at least one decimal (9.0, 8.5).
    static QString texteNombre(double v);
    // A payment column's width as its field shows it: the user's locale, at most one decimal.
    static QString texteLargeur(double mm);
    // The inner margin of a figures block (mm): "marge" read with a point, else 2 pt.
    static double margeChiffres(const ElementModele &e);

private:
    void suivre();
    void construire();
    void rafraichir();
    QString structure() const;
    const ElementModele *bloc() const;
    void ecrire(const std::function<void(ElementModele &)> &f);

    void construirePage(QVBoxLayout *v);
    void construireGroupe(QVBoxLayout *v);
    void construireBloc(QVBoxLayout *v, const ElementModele &e);
    void sectionTexte(QVBoxLayout *v);
    void sectionImage(QVBoxLayout *v);
    void sectionLignes(QVBoxLayout *v, const ElementModele &e);
    void styleLignes(QVBoxLayout *v);
    bool deposerColonne(const QString &avant);
    void sectionChiffres(QVBoxLayout *v, const ElementModele &e);
    void sectionAdresse(QVBoxLayout *v);
    void fondEtContour(QVBoxLayout *v, bool contour);
    void choisirImage();

    QComboBox *choixPoints(const QString &nom, std::function<QList<double>(double)> valeurs,
                           std::function<double()> lire, std::function<void(double)> ecrire);
    QComboBox *choixTaille(std::function<double()> lire, std::function<void(double)> ecrire);
    QComboBox *choixInterligne(std::function<double()> lire, std::function<void(double)> ecrire);
    QWidget *choixAlignement(std::function<std::optional<ElementModele::Aligne>()> lire,
                             std::function<void(ElementModele::Aligne)> ecrire);
    QWidget *choixPolice(std::function<QString()> lire, std::function<void(QString)> ecrire);
    QWidget *champMm(const QString &libelle, std::function<double()> lire,
                     std::function<void(double)> ecrire);
    QWidget *caseOption(const QString &mot, const QString &libelle);
    QWidget *ligneMarge(std::function<double()> lire, std::function<void(double)> ecrire);

    ModeleEdition *m_edition;
    Volet m_volet = Volet::page;
    QString m_id;
    QString m_structure;
    std::optional<QString> m_colonneChoisie;
    bool m_styleEntete = false;
    std::optional<QString> m_colonneGlissee;
    std::optional<QString> m_cibleDepot;
    QWidget *m_contenu = nullptr;
    QLabel *m_erreur = nullptr;
    QLabel *m_erreurChargement = nullptr;
    QList<std::function<void()>> m_rafraichir;
};
