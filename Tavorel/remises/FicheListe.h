#pragma once

#include "remises/ColonnesSaisie.h"

#include "repertoire/FicheOnglet.h"
#include "session/AuthViewModel.h"

#include "FormatMonnaie.h"

#include <QString>

#include <optional>
#include <utility>

class RepertoireViewModel;

// What the application hands the discount rule and carrier rate windows.
struct EnvironnementListe
{
    AuthViewModel *auth = nullptr;
    GestionState *gestion = nullptr;
    RepertoireViewModel *repertoire = nullptr;
};

struct TextesListe : TextesOnglet
{
    // The column a new record is looked for by, and the field it is typed in.
    QString colonneNom;
    // The name is blank.
    QString nomRequis;
};

// The discount rule and carrier rate records (V: RemiseSaisie, TransportSaisie): read from their
// row, sent as every column their record writes, taken from the snapshot of the save; the name
// is required, and a new record not found after its save by a reply that is no code stops
// further saves, which would make another record.
template <typename V> class FicheListe : public FicheOnglet<V>
{
public:
    FormatMonnaie format() const
    {
        return this->auth() ? this->auth()->formatMonnaie() : FormatMonnaie::parDefaut();
    }

protected:
    FicheListe(qint64 id, TextesListe textes, QString V::*nom, AuthViewModel *auth,
               GestionState *gestion, QObject *parent)
        : FicheOnglet<V>(id, textes, auth, gestion, parent), m_colonneNom(textes.colonneNom),
          m_nomRequis(textes.nomRequis), m_nom(nom)
    {}

    V depuisLigne(const LigneBrute &ligne) const override { return V::depuisLigne(ligne); }

    std::optional<QString> refusAvantEnvoi(const V &v) const override
    {
        // Only spaces and tabs count as blank: a line break alone is a name the server keeps.
        const QString &nom = v.*m_nom;
        if (nom.count(u' ') + nom.count(u'\t') == nom.size())
            return m_nomRequis;
        if (m_bloque)
            return this->textesOnglet().nonRetrouve;
        return v.colonnes(format()).erreur;
    }

    // Every column, also for an existing record: a column left out would keep what the server
    // holds, not what the user sees.
    Formulaire champs(const V &v, const QString &) const override
    {
        return v.colonnes(format()).valeurs;
    }

    RechercheNouvelle rechercheNouvelle(const V &v) const override
    {
        return [nom = v.*m_nom, colonne = m_colonneNom](const TableLignes &lignes, qint64 idAvant) {
            const int c = lignes.colonne(colonne);
            std::optional<qsizetype> trouve;
            for (qsizetype i = 0; i < lignes.taille(); ++i)
                if (lignes.id(i) > idAvant && lignes.texte(i, c) == nom &&
                    (!trouve || lignes.id(i) > lignes.id(*trouve)))
                    trouve = i;
            return trouve;
        };
    }

    void nonRetrouvee(const typename FicheOnglet<V>::Instantane &s, const QString &recu) override
    {
        if (!s.prise.code.isEmpty())
            return;
        if (recu.isEmpty() || recu.startsWith(u'{'))
            m_bloque = true;
        else
            this->definirCode(recu);
    }

private:
    QString m_colonneNom;
    QString m_nomRequis;
    QString V::*m_nom;
    bool m_bloque = false;
};
