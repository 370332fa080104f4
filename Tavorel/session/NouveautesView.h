#pragma once

#include "session/Nouveaute.h"

#include <QWidget>

// The release notes given to it, one section per build (largest first) headed by its version,
// the notes of a build in the order given. Shown in the "Nouveautés" window and in the sheet of
// the management window at the start of a session.
class NouveautesView : public QWidget
{
    Q_OBJECT

public:
    explicit NouveautesView(const QList<Nouveaute> &notes = {}, QWidget *parent = nullptr);

    void definirNotes(const QList<Nouveaute> &notes);
    QSize sizeHint() const override;
    const QList<Nouveaute> &notes() const { return m_notes; }

    // Each build of `notes` once, largest first.
    static QList<qint64> versions(const QList<Nouveaute> &notes);
    // The notes of one build, in the order of `notes`.
    static QList<Nouveaute> notes(const QList<Nouveaute> &notes, qint64 build);
    // "Version " + the version text of the build.
    static QString titreSection(qint64 build);
    // The tabs under a note: joined by ", ", "Détail" written "Détail facturé".
    static QString texteOnglets(const QStringList &onglets);

Q_SIGNALS:
    // "OK" was pressed: whoever shows the view closes it (and empties its list).
    void termine();

protected:
    // Return and Enter press "OK", the view's default button, wherever it is shown.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void remplir();

    QList<Nouveaute> m_notes;
    QWidget *m_contenu = nullptr;
};
