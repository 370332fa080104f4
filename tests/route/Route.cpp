// A user's road through the application as it is shipped, loaded into its process as a Qt
// generic plugin. TAVOREL_ROUTE names the road: "demonstration" (the default server stored:
// its check and three choices, "Changer de connexion", the login window, the demonstration,
// quit) or "serveur" (log in to the test server, open a list and a record, quit).
// Each step waits for what a user would see before acting; a step not reached in time ends
// the process with status 3 and says which. A crash or a hang is seen by the caller.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace std::chrono_literals;

// One step of a road. avancer calls faire at each tick and moves on when it returns true, so a
// step may look without acting, act once and end, or act over several ticks by returning false in
// between.
struct Etape
{
    QString nom;
    // Counted from the end of the step before, then multiplied by m_echelle: 10 s at a scale of
    // 2.5 gives up after 25 s.
    std::chrono::milliseconds delai;
    // True once the step is done; called again on each tick until then.
    std::function<bool()> faire;
};

// Null is accepted and gives false, so the result of a failed cast can be passed as it is.
bool visible(const QWidget *w)
{
    return w && w->isVisible() && w->window()->isVisible();
}

// Searches again at each call instead of keeping a pointer, since windows come and go between
// ticks. A hidden widget of the same name is passed over; between two visible ones the order of
// allWidgets() decides, which is not to be relied on, so the name has to be unique on screen.
template <typename T> T *nomme(const QString &nom)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *t = qobject_cast<T *>(w); t && w->objectName() == nom && visible(w))
            return t;
    return nullptr;
}

// The mnemonic mark is taken out before comparing, so a button labelled "&Quitter" is found as
// "Quitter"; text() returns a copy and the button keeps its label. A disabled button counts as
// absent, which makes a step wait until it can be clicked.
QAbstractButton *boutonTexte(const QString &texte)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *b = qobject_cast<QAbstractButton *>(w);
            b && visible(b) && b->isEnabled() && b->text().remove(u'&') == texte)
            return b;
    return nullptr;
}

// The class is matched by its name in the meta-object, so the plugin needs neither the header nor
// the symbols of the application's own widgets. Derived classes match too.
QWidget *deClasse(const char *classe)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->inherits(classe) && visible(w))
            return w;
    return nullptr;
}

// Menus are top-level widgets as well; leaving them out keeps an open menu from passing for a new
// window when routeServeur compares two counts.
int fenetresVisibles()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->inherits("QMenu"))
            ++n;
    return n;
}

// visualRect is in viewport coordinates, hence the events go to the viewport and not to the view
// itself. The index must be on screen for its centre to be a place to click; both callers pass the
// first row.
void doubleCliquer(QAbstractItemView *vue, const QModelIndex &index)
{
    const QPoint centre = vue->visualRect(index).center();
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(vue->viewport(), Qt::LeftButton, {}, centre);
}

// Ctrl+Q, as a user quits, in the window that has the keyboard; without one, the main window
// is activated first. True once the keys are sent.
bool quitter()
{
    QWidget *active = QApplication::activeWindow();
    if (!active) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("QMainWindow"))
                w->activateWindow();
        // Activation goes through the window system and may take effect only later, so nothing is
        // typed now: the next tick looks for the active window again.
        return false;
    }
    QTest::keyClick(active, Qt::Key_Q, Qt::ControlModifier);
    return true;
}

// Only builds the list; the lambdas run later, from avancer. Their order matters, since each one
// looks for what the step before has brought to the screen.
QList<Etape> routeDemonstration()
{
    QList<Etape> e;
    // The default server does not answer here: the check gives up and offers its three choices.
    e.append({QStringLiteral("les trois choix de la vérification"), 120s, [] {
                  // All three must be there on the same tick. This step only looks; the click
                  // belongs to the next one.
                  return boutonTexte(QStringLiteral("Quitter")) &&
                         boutonTexte(QStringLiteral("Réessayer")) &&
                         boutonTexte(QStringLiteral("Changer de connexion"));
              }});
    e.append({QStringLiteral("« Changer de connexion »"), 10s, [] {
                  auto *b = boutonTexte(QStringLiteral("Changer de connexion"));
                  if (b)
                      b->click();
                  // Only the pointer's value is compared, because the click may already have
                  // closed the window that owned the button.
                  return b != nullptr;
              }});
    e.append({QStringLiteral("la fenêtre de connexion"), 30s,
              [] { return nomme<QLineEdit>(QStringLiteral("identifiant")) != nullptr; }});
    e.append({QStringLiteral("« Démonstration »"), 10s, [] {
                  auto *b = nomme<QAbstractButton>(QStringLiteral("demonstration"));
                  if (b)
                      b->click();
                  return b != nullptr;
              }});
    e.append({QStringLiteral("une société de démonstration"), 10s, [] {
                  // The first visible button whose name starts with "demo-" is taken, so the rest
                  // of the road must hold for whichever one that is.
                  for (QWidget *w : QApplication::allWidgets())
                      if (auto *t = qobject_cast<QToolButton *>(w);
                          t && visible(t) && t->objectName().startsWith(u"demo-")) {
                          t->click();
                          return true;
                      }
                  return false;
              }});
    e.append({QStringLiteral("deux produits choisis"), 30s, [] {
                  auto *table = nomme<QTableWidget>(QStringLiteral("tableProduits"));
                  // The table can be on screen before it is filled: fewer than two rows means come
                  // back at the next tick.
                  if (!table || table->rowCount() < 2)
                      return false;
                  // Starts from an empty selection so that rows 0 and 1 are the only ones chosen.
                  // Select adds to what is selected, and Rows widens the cell in column 0 to its
                  // whole row, so the second pass keeps the first row.
                  table->clearSelection();
                  for (int ligne : {0, 1})
                      table->selectionModel()->select(table->model()->index(ligne, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
                  return true;
              }});
    e.append({QStringLiteral("un devis de ces produits"), 10s, [] {
                  auto *b = nomme<QAbstractButton>(QStringLiteral("boutonCreerDevis"));
                  if (b && b->isEnabled())
                      b->click();
                  return b && b->isEnabled();
              }});
    e.append({QStringLiteral("la feuille du devis fermée"), 20s, [] {
                  auto *b = nomme<QAbstractButton>(QStringLiteral("boutonFermer"));
                  if (b)
                      b->click();
                  return b != nullptr;
              }});
    e.append({QStringLiteral("sortie de la démonstration"), 20s, [] {
                  // As long as a close button of that name is visible, the sheet is taken to be
                  // still open and the demonstration is not left yet.
                  if (nomme<QAbstractButton>(QStringLiteral("boutonFermer")))
                      return false;
                  // An action is not a widget, so nomme cannot find it; it is looked for among the
                  // children of each top-level window. trigger() does nothing on a disabled
                  // action, hence the test before it.
                  for (QWidget *w : QApplication::topLevelWidgets())
                      if (auto *a =
                              w->findChild<QAction *>(QStringLiteral("actionQuitterDemonstration"));
                          a && a->isEnabled()) {
                          a->trigger();
                          return true;
                      }
                  return false;
              }});
    e.append({QStringLiteral("retour à la fenêtre de connexion"), 30s,
              [] { return nomme<QLineEdit>(QStringLiteral("identifiant")) != nullptr; }});
    return e;
}

// The release notes shown over the management window after a login: closed by their button,
// as a user does before anything else. True when there were some.
bool fermerNouveautes()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w);
            d && d->isVisible() && d->windowTitle() == u"Nouveautés") {
            for (auto *b : d->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text().remove(u'&') == u"OK") {
                    // Returns straight after the click, which may destroy the dialog and the
                    // buttons being walked through.
                    b->click();
                    return true;
                }
        }
    return false;
}

// The login and password typed come from the environment of the process. As in the other road,
// each step relies on the screen left by the one before.
QList<Etape> routeServeur()
{
    QList<Etape> e;
    e.append({QStringLiteral("la fenêtre de connexion"), 60s, [] {
                  auto *id = nomme<QLineEdit>(QStringLiteral("identifiant"));
                  // A field shown but still disabled counts as not reached, since keys sent to it
                  // would be lost.
                  if (!id || !id->isEnabled())
                      return false;
                  id->setFocus();
                  QTest::keyClicks(id, qEnvironmentVariable("TAVOREL_ROUTE_IDENTIFIANT"));
                  QTest::keyClick(id, Qt::Key_Return);
                  return true;
              }});
    e.append({QStringLiteral("le mot de passe"), 10s, [] {
                  auto *mdp = nomme<QLineEdit>(QStringLiteral("motDePasse"));
                  if (!mdp || !mdp->isEnabled())
                      return false;
                  mdp->setFocus();
                  QTest::keyClicks(mdp, qEnvironmentVariable("TAVOREL_ROUTE_MOT_DE_PASSE"));
                  QTest::keyClick(mdp, Qt::Key_Return);
                  return true;
              }});
    e.append({QStringLiteral("une société choisie"), 60s, [] {
                  // The choice of a company may not be offered: when the management view is
                  // already there, the step is done without a click.
                  if (deClasse("GestionView"))
                      return true;
                  auto *liste = nomme<QListWidget>(QStringLiteral("societes"));
                  if (!liste || liste->count() == 0)
                      return false;
                  doubleCliquer(liste, liste->model()->index(0, 0));
                  return true;
              }});
    e.append({QStringLiteral("le répertoire"), 60s, [] {
                  // The release notes may appear at any tick over the view. Closing them uses up
                  // this tick, and the step is judged at the next one with the dialog out of the
                  // way.
                  if (fermerNouveautes())
                      return false;
                  auto *liste = deClasse("ListeRepertoire");
                  if (!liste)
                      return false;
                  auto *table = liste->findChild<QTableView *>();
                  // An empty table is not enough: at least one row must have arrived, which shows
                  // that the list was loaded.
                  return table && table->model() && table->model()->rowCount() > 0;
              }});
    e.append({QStringLiteral("l'onglet « Factures »"), 20s, [] {
                  if (fermerNouveautes())
                      return false;
                  auto *b = boutonTexte(QStringLiteral("Factures"));
                  if (b)
                      b->click();
                  return b != nullptr;
              }});
    e.append({QStringLiteral("une facture ouverte"), 60s, [] {
                  // Keeps the step's state between ticks: -1 until the double click is sent, then
                  // the number of windows counted just before it. With 1 window before, the step
                  // ends once 2 are visible. The double click is thus sent once, and later ticks
                  // only count.
                  static int avant = -1;
                  auto *liste = deClasse("ListeOngletView");
                  auto *table = liste ? liste->findChild<QTableView *>() : nullptr;
                  if (avant < 0) {
                      if (!table || !table->model() || table->model()->rowCount() == 0)
                          return false;
                      // Counted before the double click, because a window opened while the click
                      // is handled would otherwise be part of the starting count.
                      avant = fenetresVisibles();
                      doubleCliquer(table, table->model()->index(0, 0));
                      return false;
                  }
                  return fenetresVisibles() > avant;
              }});
    return e;
}

// Drives the road from a timer in the application's own event loop: each tick tries the current
// step once and returns, which lets the application work between two tries.
class Route : public QObject
{
public:
    Route()
    {
        const QString nom = qEnvironmentVariable("TAVOREL_ROUTE");
        // Any other value, or none, gives the demonstration.
        m_etapes = nom == u"serveur" ? routeServeur() : routeDemonstration();
        bool ok = false;
        const double echelle = qEnvironmentVariable("TAVOREL_ECHELLE_TEMPS").toDouble(&ok);
        // Stretches all the time limits on a slow machine. Unset, unreadable, zero or negative
        // values fall back to 1.
        m_echelle = ok && echelle > 0 ? echelle : 1.0;
        // The test server's certificate becomes one more authority of this process; checks
        // stay on.
        if (const QString chemin = qEnvironmentVariable("TAVOREL_ROUTE_CERTIFICAT");
            !chemin.isEmpty()) {
            QFile f(chemin);
            if (f.open(QIODevice::ReadOnly)) {
                // Sockets take the default configuration when they are made, so it is replaced
                // here, before the event loop delivers the first tick.
                QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
                conf.addCaCertificate(QSslCertificate(f.readAll(), QSsl::Pem));
                QSslConfiguration::setDefaultConfiguration(conf);
            }
        }
        m_minuterie.setInterval(50);
        QObject::connect(&m_minuterie, &QTimer::timeout, this, [this] { avancer(); });
        m_minuterie.start();
        // The first step's limit therefore also covers the rest of the application's start-up.
        m_debut.start();
    }

private:
    // One tick. While steps remain, the current one is tried before its limit is looked at, so a
    // step that succeeds on a late tick still counts. After the last one come two waits with their
    // own limits: for a window to receive Ctrl+Q, then for the process to end.
    void avancer()
    {
        if (m_index >= m_etapes.size()) {
            if (!m_quitte) {
                if (quitter()) {
                    std::printf("route: Ctrl+Q\n");
                    // Through a pipe stdout is buffered; without the flush, a crash or the _Exit
                    // of echouer could lose the steps already passed.
                    std::fflush(stdout);
                    m_quitte = true;
                    // The 20 s to close run from the keys, not from the last step.
                    m_debut.restart();
                } else if (m_debut.elapsed() > std::chrono::milliseconds(10s).count() * m_echelle) {
                    echouer(QStringLiteral("aucune fenêtre ne prend le clavier pour Ctrl+Q"));
                }
            } else if (m_debut.elapsed() > std::chrono::milliseconds(20s).count() * m_echelle) {
                echouer(QStringLiteral("l'application ne s'est pas fermée après Ctrl+Q"));
            }
            return;
        }
        const Etape &e = m_etapes.at(m_index);
        if (e.faire()) {
            std::printf("route: %s\n", qUtf8Printable(e.nom));
            std::fflush(stdout);
            ++m_index;
            m_debut.restart();
        } else if (m_debut.elapsed() > e.delai.count() * m_echelle) {
            echouer(QStringLiteral("pas atteint : ") + e.nom);
        }
    }

    [[noreturn]] static void echouer(const QString &pourquoi)
    {
        std::fprintf(stderr, "route: %s\n", qUtf8Printable(pourquoi));
        // Each window left on screen is said, and grabbed where the caller asks for captures.
        const QString captures = qEnvironmentVariable("TAVOREL_ROUTE_CAPTURES");
        // Numbers the captures in the order in which the windows are listed on stderr: 1.png is
        // the first one named.
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            std::fprintf(stderr, "route: fenêtre visible « %s » (%s)%s\n",
                         qUtf8Printable(w->windowTitle()), w->metaObject()->className(),
                         w == QApplication::activeWindow() ? " active" : "");
            if (!captures.isEmpty())
                w->grab().save(captures + u'/' + QString::number(++n) + u".png");
        }
        std::fflush(stderr);
        // Neither destructors nor exit handlers run: a stuck application could block there, and
        // the caller would see a hang instead of status 3.
        std::_Exit(3);
    }

    QList<Etape> m_etapes;
    // Equal to the size of m_etapes once all the steps are done, which is when quitting begins.
    qsizetype m_index = 0;
    double m_echelle = 1.0;
    bool m_quitte = false;
    QTimer m_minuterie;
    // Restarted when a step is passed and when Ctrl+Q is sent, so it holds the time spent on the
    // current wait alone.
    QElapsedTimer m_debut;
};

} // namespace

class RoutePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "route.json")

public:
    // The key and specification are ignored, since the road is chosen by the environment.
    QObject *create(const QString &, const QString &) override { return new Route; }
};

#include "Route.moc"
