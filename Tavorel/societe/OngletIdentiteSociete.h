#pragma once

#include <QHash>
#include <QWidget>

class LogoSocieteView;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class SocieteEtat;

// The "Identité" tab of the company window: the company's own fields (the technical ones
// editable by the maker's staff only, read-only rows for the others), its two options, its
// groups, its information fields and its logo. It edits only the window's state.
class OngletIdentiteSociete : public QWidget
{
    Q_OBJECT

public:
    explicit OngletIdentiteSociete(SocieteEtat &etat, QWidget *parent = nullptr);

    // The read-only rows of a user outside the staff: (label, value), empty values left out.
    static QList<std::pair<QString, QString>> lignesLecture(const QMap<QString, QString> &v);

    LogoSocieteView *logo() const { return m_logo; }

private:
    void actualiser();
    QLineEdit *champ(const QString &colonne, int largeur, bool maximum);
    QCheckBox *caseColonne(const QString &colonne, const QString &titre);

    SocieteEtat &m_etat;
    // Number of the staff's rows, just under the name.
    int m_lignesEquipe = 0;
    QHash<QString, QLineEdit *> m_champs;
    QHash<QString, QCheckBox *> m_cases;
    QHash<QString, QCheckBox *> m_options;
    QWidget *m_grilleOptions = nullptr;
    QFormLayout *m_grille = nullptr;
    QList<QLabel *> m_lecture;
    QList<std::pair<QString, QString>> m_lignesLues;
    QLabel *m_id = nullptr;
    LogoSocieteView *m_logo = nullptr;
};
