#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class IndicateurActivite;
class LogoSociete;
class OrigineFiche;
class QLabel;

// The drop zone that shows the company logo: a click chooses a file, a drop of local files
// uploads the first; the red line under it gives the last failure. A button of the company's
// form: off (no click, no drop) while the form takes nothing.
class ZoneLogo : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ZoneLogo(LogoSociete &logo, QWidget *parent = nullptr);

    bool survol() const { return m_survol; }
    // Uploads the first local file of a drop; false (refused) without one or while an upload runs.
    bool deposer(const QList<QUrl> &urls);
    void choisirFichier();

protected:
    void paintEvent(QPaintEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    LogoSociete &m_logo;
    bool m_survol = false;
    IndicateurActivite *m_indicateur;
};

// The "Logo" panel of the company window's identity tab.
class LogoSocieteView : public QWidget
{
    Q_OBJECT

public:
    LogoSocieteView(OrigineFiche &origine, std::function<void()> envoye, QWidget *parent = nullptr);

    LogoSociete &logo() const { return *m_logo; }
    ZoneLogo *zone() const { return m_zone; }
    QLabel *erreur() const { return m_erreur; }
    void definirUrl(const QString &url);

private:
    void actualiser();

    LogoSociete *m_logo;
    ZoneLogo *m_zone;
    QLabel *m_erreur;
};
