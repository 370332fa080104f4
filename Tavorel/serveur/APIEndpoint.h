#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The requests without payload: name, path. They are POST with a form body (deconnexion and
// session are GET), 60 s time-out except ia and scanAchat (115 s).
#define TAVOREL_POINTS_SIMPLES(X)                                                                  \
    X(societeConnexion, "tl/session/login-societe-admin")                                          \
    X(login, "tl/session/login-ok-admin")                                                          \
    X(deconnexion, "tl/session/deconnexion-admin")                                                 \
    X(session, "tl/bloc/app|session")                                                              \
    X(devisMaj, "tl/bloc/app|devis-maj")                                                           \
    X(page, "tl/bloc/app|page")                                                                    \
    X(geodis, "tl/bloc/app|geodis")                                                                \
    X(ajoutProduit, "tl/bloc/app|ajout-produit")                                                   \
    X(reglement, "tl/bloc/app|reglement")                                                          \
    X(numerotation, "tl/bloc/app|numerotation")                                                    \
    X(mail, "tl/bloc/app|mail")                                                                    \
    X(mailApercu, "tl/bloc/app|mail-apercu")                                                       \
    X(mailPersonnalise, "tl/bloc/app|mail-personnalise")                                           \
    X(numero, "tl/bloc/app|numero")                                                                \
    X(reglementAchat, "tl/bloc/app|reglement-achat")                                               \
    X(reglements, "tl/bloc/app|reglements")                                                        \
    X(fusion, "tl/bloc/app|fusion")                                                                \
    X(encaissement, "tl/bloc/app|encaissement")                                                    \
    X(rappels, "tl/bloc/app|rappels")                                                              \
    X(tableauBord, "tl/bloc/app|tableau-bord")                                                     \
    X(parametrage, "tl/bloc/app|parametrage")                                                      \
    X(compta, "tl/bloc/app|compta")                                                                \
    X(listes, "tl/bloc/app|listes")                                                                \
    X(banque, "tl/bloc/app|banque")                                                                \
    X(ia, "tl/bloc/app|ia")                                                                        \
    X(societe, "tl/bloc/app|societe")                                                              \
    X(film, "tl/bloc/app|film")                                                                    \
    X(remplacer, "tl/bloc/app|remplacer")                                                          \
    X(series, "tl/bloc/app|series")                                                                \
    X(retours, "tl/bloc/app|retours")                                                              \
    X(produit, "tl/bloc/app|produit")                                                              \
    X(frais, "tl/bloc/app|frais")                                                                  \
    X(scanAchat, "tl/bloc/app|scan-achat")                                                         \
    X(inventaire, "tl/bloc/app|inventaire")                                                        \
    X(stocks, "tl/bloc/app|stocks")                                                                \
    X(produitMedia, "tl/bloc/app|produit-media")                                                   \
    X(repertoirePhoto, "tl/bloc/app|repertoire-photo")                                             \
    X(infos, "tl/bloc/app|infos")                                                                  \
    X(dupliquer, "tl/bloc/app|dupliquer")                                                          \
    X(produitOutils, "tl/bloc/app|produit-outils")                                                 \
    X(parc, "tl/bloc/app|parc")                                                                    \
    X(paniers, "tl/bloc/app|paniers")                                                              \
    X(statistiques, "tl/bloc/app|statistiques")                                                    \
    X(etat, "tl/bloc/app|etat")                                                                    \
    X(conversion, "tl/bloc/app|conversion")                                                        \
    X(brouillon, "tl/bloc/app|brouillon")                                                          \
    X(brouillonLiberer, "tl/bloc/app|brouillon-liberer")                                           \
    X(brouillonValider, "tl/bloc/app|brouillon-valider")                                           \
    X(brouillonAbandonner, "tl/bloc/app|brouillon-abandonner")                                     \
    X(enregistrer, "enregistrer")                                                                  \
    X(ficheInfos, "tl/bloc/app|fiche-infos")                                                       \
    X(motDePasseClient, "tl/bloc/app|client-password")

// One request the program can send to the company's server: its path under the base address,
// its query items, its method and its transfer time-out. The reads carry their parameters and go
// as GET with a query; every other request is named here and carries its fields in a form body.
class APIEndpoint
{
public:
    enum class Cas
    {
        // reads with parameters
        sessionSociete,
        repertoire,
        fiche,
        sousListe,
        liste,
        ping,
        devis,
        documentVente,
        champs,
        popup,
        apercu,
// requests without payload
#define TAVOREL_CAS(nom, chemin) nom,
        TAVOREL_POINTS_SIMPLES(TAVOREL_CAS)
#undef TAVOREL_CAS
    };

    using Parametres = QList<QPair<QString, QString>>;

    static APIEndpoint sessionSociete(qint64 societe);
    static APIEndpoint repertoire(qint64 societe, std::optional<QString> depuis = std::nullopt);
    static APIEndpoint fiche(qint64 societe, qint64 id);
    static APIEndpoint sousListe(qint64 societe, qint64 id, const QString &quoi);
    static APIEndpoint liste(qint64 societe, const QString &onglet,
                             std::optional<QString> depuis = std::nullopt,
                             std::optional<qint64> apres = std::nullopt,
                             std::optional<qint64> limite = std::nullopt);
    static APIEndpoint ping(qint64 societe, const QStringList &tables);
    static APIEndpoint devis(qint64 societe, qint64 id);
    static APIEndpoint documentVente(qint64 societe, const QString &table, qint64 id);
    static APIEndpoint champs(qint64 societe, const QString &table);
    static APIEndpoint popup(qint64 societe, const QString &table);
    static APIEndpoint apercu(qint64 societe, const QString &table, const QString &code,
                              const QString &modele);

#define TAVOREL_FABRIQUE(nom, chemin)                                                              \
    static APIEndpoint nom()                                                                       \
    {                                                                                              \
        return APIEndpoint(Cas::nom);                                                              \
    }
    TAVOREL_POINTS_SIMPLES(TAVOREL_FABRIQUE)
#undef TAVOREL_FABRIQUE

    Cas cas() const
    {
        return m_cas;
    }
    bool avecParametres() const;

    // "tl/bloc/app|liste", "enregistrer"... (the bar is encoded only in the URL).
    QString chemin() const;
    // The query items of a read, in the server's order; empty for the other requests.
    Parametres parametres() const;
    // "GET" for the reads, deconnexion and session; "POST" for the others.
    QByteArray methode() const;

    // The request URL on the base address: the encoded path appended to the base's path, then the
    // query items, with "societe" added at the end when `societe` is given, above 0, the request
    // is not one of the two logins and carries no "societe" item of its own.
    // Throws APIError::invalidURL when no URL can be formed.
    QUrl url(const QUrl &base, std::optional<qint64> societe) const;

    bool operator==(const APIEndpoint &) const = default;

private:
    explicit APIEndpoint(Cas cas) : m_cas(cas)
    {}

    Cas m_cas;
    qint64 m_societe = 0;
    qint64 m_id = 0;
    QString m_table;
    QString m_quoi;
    QString m_onglet;
    QString m_code;
    QString m_modele;
    std::optional<QString> m_depuis;
    std::optional<qint64> m_apres;
    std::optional<qint64> m_limite;
    QStringList m_tables;
};
