#pragma once

#include "ParametresMail.h"
#include "TypesParametrage.h"

#include <QDate>
#include <QScrollArea>

class EditeurHTML;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ZoneTexte;

// The choices of the "Table" picker: the record's table first when the list lacks it, as
// "Table " + its number; then each table by name.
QList<std::pair<QString, qint64>> choixTables(const QList<TypesParametrage::TableDoc> &tables,
                                              qint64 courante);

// The script form. It writes into its copy of the script at every edit and says so; filling it
// never counts as an edit. Read-only disables the fields, not the scrolling.
class ScriptEditeur : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScriptEditeur(QWidget *parent = nullptr);

    void definir(const ScriptParam &script, const MailListes &listes,
                 const QList<TypesParametrage::TableDoc> &tables, bool modifiable);
    const ScriptParam &script() const { return m_script; }
    // The start-up date as the picker shows it: the stored day, else today.
    static QDate dateAffichee(const QString &date, QDate aujourdhui);
    // Ticking "Au démarrage le :" with no date sets today's.
    static ScriptParam basculerDemarrage(ScriptParam script, bool coche, QDate aujourdhui);

Q_SIGNALS:
    void scriptChange(const ScriptParam &script);

private:
    void remplir();
    void modifier(const std::function<void(ScriptParam &)> &f);

    ScriptParam m_script;
    MailListes m_listes;
    QList<TypesParametrage::TableDoc> m_tables;
    bool m_remplissage = false;
    QWidget *m_contenu;
    QLineEdit *m_nom;
    QComboBox *m_table;
    QComboBox *m_groupe;
    QCheckBox *m_societe;
    QCheckBox *m_demarrage;
    QDateEdit *m_date;
    QWidget *m_ligneSociete;
    QWidget *m_ligneDemarrage;
    QCheckBox *m_outils, *m_liste, *m_saisie, *m_intranet, *m_admin;
    ZoneTexte *m_texte;
    QCheckBox *m_appliquerSel;
    QLineEdit *m_confirmation;
    ZoneTexte *m_init;
    ZoneTexte *m_filtre;
};

// The e-mail model form, same contract as the script form. The body is edited in the rich-text
// editor when it is HTML without complex markup, else as plain text.
class MailEditeur : public QScrollArea
{
    Q_OBJECT

public:
    explicit MailEditeur(QWidget *parent = nullptr);

    void definir(const MailParam &mail, const MailListes &listes,
                 const QList<TypesParametrage::TableDoc> &tables, bool modifiable);
    const MailParam &mail() const { return m_mail; }
    bool corpsRiche() const { return m_corpsRiche; }
    // The attachment chooser: a file path, or none when cancelled. The form's default asks
    // with a file dialog.
    std::function<std::optional<QString>()> choisirFichier;
    // The stored path of a local file, from its file system.
    static QString cheminStocke(const QString &fichier);

Q_SIGNALS:
    void mailChange(const MailParam &mail);

private:
    void remplir();
    void construireCorps();
    void modifier(const std::function<void(MailParam &)> &f);
    void choisirPieceJointe();

    MailParam m_mail;
    MailListes m_listes;
    QList<TypesParametrage::TableDoc> m_tables;
    bool m_remplissage = false;
    bool m_corpsRiche = false;
    bool m_corpsConstruit = false;
    QWidget *m_contenu;
    QLineEdit *m_nom, *m_typeMail, *m_de, *m_copie, *m_repondre, *m_copieInv, *m_objet;
    QComboBox *m_table, *m_groupe, *m_cssNom, *m_pieceNom;
    QCheckBox *m_societe, *m_outils, *m_liste, *m_saisie, *m_intranet, *m_copieAdmin, *m_nonPrio,
        *m_campagne, *m_html, *m_redactionnel, *m_css, *m_pieceJointe, *m_piece;
    QLabel *m_nomFichier;
    QPushButton *m_choisir;
    QWidget *m_cadreCorps;
    EditeurHTML *m_riche = nullptr;
    ZoneTexte *m_brut = nullptr;
    ZoneTexte *m_script;
    ZoneTexte *m_filtre;
};
