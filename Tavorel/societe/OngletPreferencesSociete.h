#pragma once

#include <QPointer>
#include <QWidget>

class EncadreInfos;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RangOngletsTexte;
class SocieteEtat;

// The "Préférences" tab: a bar of the preference modules and, under it, the information panel
// restricted to the chosen module's tabs (a fresh panel for each module).
class OngletPreferencesSociete : public QWidget
{
    Q_OBJECT

public:
    static inline const QString texteVide =
        QStringLiteral("Aucune préférence paramétrée (documents « Préférences <module> »).");

    explicit OngletPreferencesSociete(SocieteEtat &etat, QWidget *parent = nullptr);

    RangOngletsTexte *barre() const { return m_barre; }
    EncadreInfos *panneau() const { return m_panneau; }
    QLabel *vide() const { return m_vide; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void actualiser();

    SocieteEtat &m_etat;
    QStringList m_modules;
    QString m_moduleAffiche;
    QScrollArea *m_defilement = nullptr;
    RangOngletsTexte *m_barre = nullptr;
    QVBoxLayout *m_colonne = nullptr;
    QPointer<EncadreInfos> m_panneau;
    QLabel *m_vide = nullptr;
};
