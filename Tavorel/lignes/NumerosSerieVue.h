#pragma once

#include "NumerosSerie.h"
#include "commun/TacheCle.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class OrigineFiche;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The serial numbers of one document line beside its editor: the list the server keeps, an
// entry field (Return adds) and a remove button per number. Every answer is the line's whole
// list; an answer for a line the panel no longer shows is dropped. Its requests go under the
// line's document's origin: once the session has left it, the list is no longer asked and an
// addition or removal is refused (the line window says why).
class NumerosSerieVue : public QWidget
{
    Q_OBJECT

public:
    // `origine`: the line's (its editor's), which outlives the panel.
    NumerosSerieVue(OrigineFiche &origine, QString table, qint64 ligne, QWidget *parent = nullptr);

    // Called after a number was added or removed.
    std::function<void()> change;

    // Another line (the editor moved): its list is loaded.
    void setLigne(qint64 ligne);
    qint64 ligne() const { return m_ligne; }

    QCoro::Task<> charger();
    // The typed number, trimmed; nothing for a blank text or while a request runs.
    QCoro::Task<> ajouter();
    QCoro::Task<> supprimer(qint64 id);

    const QList<NumerosSerie::Serie> &series() const { return m_series; }
    const std::optional<QString> &erreur() const { return m_erreur; }
    OrigineFiche &origine() const { return m_origine; }
    bool enCours() const { return m_enCours; }
    QLineEdit *saisie() const { return m_saisie; }
    QList<QWidget *> boutonsRetirer() const;

Q_SIGNALS:
    void etatChange();

private:
    QCoro::Task<> executer(QString action, Formulaire champs);
    void actualiser();
    void reconstruire();

    OrigineFiche &m_origine;
    QString m_table;
    qint64 m_ligne;
    QList<NumerosSerie::Serie> m_series;
    std::optional<QString> m_erreur;
    bool m_enCours = false;
    TacheCle m_ligneAffichee;
    QLabel *m_compte = nullptr;
    QWidget *m_liste = nullptr;
    QVBoxLayout *m_rangs = nullptr;
    QLineEdit *m_saisie = nullptr;
    QLabel *m_message = nullptr;
};
