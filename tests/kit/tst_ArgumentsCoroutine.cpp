/*
 * Drives calls that pass temporaries to coroutines and checks that the objects made for each call
 * are destroyed the expected number of times. A data row picks a Forme, appeler writes that call
 * inside a co_await, and the callee suspends on a timer so the arguments must survive a trip
 * through the event loop. Compte keeps its counts in static members shared by all objects, so they
 * are reset before a row and read once the task has ended. A second test makes the same kind of
 * calls with a QString and compares its reference count before and after.
 */
#include "Attente.h"
#include "EnvironnementEssai.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <optional>
#include <set>
#include <utility>

// Which temporaries written in an awaited call the compiler destroys twice. g++ 12 runs the
// destructors of the members of an aggregate built in a co_await full-expression twice (braces,
// parentheses or a default argument, whatever the parameter's kind), and so of the captures of
// a lambda written there. Classes with constructors (QString, QList, std::optional, std::pair),
// values returned by functions and anything stored in a task before the co_await are sound.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
constexpr bool gxx12 = true;
#else
// Here each row expects zero double destructions, whatever its doublesGxx12 column says, so
// another compiler with the same behaviour fails the aggregate and lambda rows.
constexpr bool gxx12 = false;
#endif

namespace {

// Records every construction and destruction by address, never reading a destroyed object, so
// a second destruction is counted instead of crashing.
struct Compte
{
    // Addresses of the objects alive at this moment. They serve as keys and are not dereferenced,
    // so an entry stays harmless after its object is gone.
    static inline std::set<const void *> vivants;
    static inline int constructions = 0;
    static inline int destructions = 0;
    static inline int doubles = 0;

    int v = 0;

    // Left implicit on purpose of the rows that pass 1 or {1}: both convert through this
    // constructor, which keeps Compte a class and not an aggregate.
    Compte(int valeur = 0) : v(valeur) { naitre(); }
    Compte(const Compte &autre) : v(autre.v) { naitre(); }
    // The source stays registered, because a moved-from object still has its own destructor to
    // run. A move therefore adds one construction and, later, one destruction.
    Compte(Compte &&autre) noexcept : v(autre.v) { naitre(); }
    // Assignment starts and ends no lifetime, so it leaves the counters alone.
    Compte &operator=(const Compte &) = default;
    ~Compte()
    {
        ++destructions;
        // erase returns 0 when the address is no longer registered, which means its object was
        // already destroyed. The set is looked up by address, without reading v.
        if (vivants.erase(this) == 0)
            ++doubles;
    }

    void naitre()
    {
        ++constructions;
        vivants.insert(this);
    }
    // Needed before each row: the counters are static, so one row's doubles would otherwise fail
    // the next.
    static void remettre()
    {
        vivants.clear();
        constructions = destructions = doubles = 0;
    }
};

// Must stay an aggregate. With a constructor of its own it would behave like the class rows, and
// the rows that expect 2 would no longer test what they name.
struct Paire
{
    Compte a;
    Compte b;
};

Compte fabrique() { return Compte(7); }
Paire fabriquePaire() { return Paire{Compte(1), Compte(2)}; }
// Takes a reference so that adding the two values creates no Compte and leaves the counts
// untouched.
int somme(const Paire &p) { return p.a.v + p.b.v; }

// Each callee is suspended once, so its parameters live in its frame across an event.
QCoro::Task<> suspendre()
{
    // A zero delay still needs a pass through the event loop before the timer fires, so the
    // awaiting coroutine really suspends. The timer lives in this frame and outlasts the wait.
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.start(0);
    co_await minuterie;
}

QCoro::Task<int> parValeur(Compte c)
{
    co_await suspendre();
    co_return c.v;
}
// The frame holds just the reference. The object belongs to the caller's co_await expression and
// must live until that expression ends, which is what reading c.v after the suspension relies on.
QCoro::Task<int> parReference(const Compte &c)
{
    co_await suspendre();
    co_return c.v;
}
QCoro::Task<int> parDeplacement(Compte &&c)
{
    co_await suspendre();
    co_return c.v;
}
QCoro::Task<int> parOptionnel(std::optional<Compte> c)
{
    co_await suspendre();
    co_return c ? c->v : -1;
}
QCoro::Task<int> parRefOptionnel(const std::optional<Compte> &c)
{
    co_await suspendre();
    co_return c ? c->v : -1;
}
QCoro::Task<int> parListe(QList<Compte> l)
{
    co_await suspendre();
    co_return int(l.size());
}
QCoro::Task<int> parCoupleStd(std::pair<Compte, Compte> p)
{
    co_await suspendre();
    co_return p.first.v;
}
// A default argument is evaluated at the call, as part of the caller's full-expression, so its
// temporary is subject to the same rules as one written there by hand.
QCoro::Task<int> parDefaut(Compte c = Compte(3))
{
    co_await suspendre();
    co_return c.v;
}
QCoro::Task<int> parPaire(Paire p)
{
    co_await suspendre();
    co_return somme(p);
}
QCoro::Task<int> parRefPaire(const Paire &p)
{
    co_await suspendre();
    co_return somme(p);
}
QCoro::Task<int> parOptionnelPaire(std::optional<Paire> p)
{
    co_await suspendre();
    co_return p ? somme(*p) : -1;
}
QCoro::Task<int> parPaireDefaut(Paire p = Paire{Compte(1), Compte(2)})
{
    co_await suspendre();
    co_return somme(p);
}
// F is deduced as the closure type and taken by value, so the captures are copied or moved into
// the frame and f() can still read them after the suspension.
template <typename F>
QCoro::Task<int> parFonction(F f)
{
    co_await suspendre();
    co_return f();
}
QCoro::Task<int> parChaine(QString s)
{
    co_await suspendre();
    co_return int(s.size());
}
QCoro::Task<int> parRefChaine(const QString &s)
{
    co_await suspendre();
    co_return int(s.size());
}
QCoro::Task<int> parChaineOptionnelle(std::optional<QString> s)
{
    co_await suspendre();
    co_return s ? int(s->size()) : -1;
}
QCoro::Task<int> parChaines(QList<QString> l)
{
    co_await suspendre();
    co_return int(l.size());
}

// Up to lambdaTacheGardee the forms expect no double destruction; from paireTemporaire on, they
// expect some on g++ 12. A new form needs a case in appeler and a row in the data function.
enum class Forme
{
    classeTemporaire,
    classeRendue,
    classeConvertie,
    classeAccolades,
    classeNommee,
    classeDeplacee,
    referenceTemporaire,
    deplacementTemporaire,
    optionnelConverti,
    refOptionnelConverti,
    listeTemporaire,
    coupleStdAccolades,
    defautClasse,
    paireRendue,
    paireNommee,
    paireTacheGardee,
    lambdaNommee,
    lambdaTacheGardee,
    paireTemporaire,
    paireAccolades,
    paireParentheses,
    refPaireAccolades,
    optionnelPaire,
    defautPaire,
    paireDansLExpression,
    lambdaTemporaire,
};

// The form of the row, written as a caller would write it.
QCoro::Task<> appeler(Forme forme)
{
    switch (forme) {
    case Forme::classeTemporaire:
        co_await parValeur(Compte(1));
        break;
    case Forme::classeRendue:
        co_await parValeur(fabrique());
        break;
    case Forme::classeConvertie:
        co_await parValeur(1);
        break;
    case Forme::classeAccolades:
        co_await parValeur({1});
        break;
    case Forme::classeNommee: {
        const Compte c(1);
        co_await parValeur(c);
        break;
    }
    case Forme::classeDeplacee: {
        Compte c(1);
        co_await parValeur(std::move(c));
        break;
    }
    case Forme::referenceTemporaire:
        co_await parReference(Compte(1));
        break;
    case Forme::deplacementTemporaire:
        co_await parDeplacement(Compte(1));
        break;
    case Forme::optionnelConverti:
        co_await parOptionnel(Compte(1));
        break;
    case Forme::refOptionnelConverti:
        co_await parRefOptionnel(Compte(1));
        break;
    case Forme::listeTemporaire:
        // One prototype Compte and the two copies made in the list are all counted, so the row
        // covers elements as well as the temporary itself.
        co_await parListe(QList<Compte>(2, Compte(1)));
        break;
    case Forme::coupleStdAccolades:
        co_await parCoupleStd({Compte(1), Compte(2)});
        break;
    case Forme::defautClasse:
        co_await parDefaut();
        break;
    case Forme::paireRendue:
        co_await parPaire(fabriquePaire());
        break;
    case Forme::paireNommee: {
        const Paire p{Compte(1), Compte(2)};
        co_await parPaire(p);
        break;
    }
    case Forme::paireTacheGardee: {
        // The task starts here and the temporaries die at the end of this statement, before the
        // co_await below. That works because parPaire takes its argument by value; a callee taking
        // a reference would be left with a dangling one.
        QCoro::Task<int> tache = parPaire(Paire{Compte(1), Compte(2)});
        co_await std::move(tache);
        break;
    }
    case Forme::lambdaNommee: {
        const auto f = [c = Compte(1)] { return c.v; };
        co_await parFonction(f);
        break;
    }
    case Forme::lambdaTacheGardee: {
        // The closure temporary is gone after this line, and the task goes on with its own copy in
        // f.
        QCoro::Task<int> tache = parFonction([c = Compte(1)] { return c.v; });
        co_await std::move(tache);
        break;
    }
    case Forme::paireTemporaire:
        co_await parPaire(Paire{Compte(1), Compte(2)});
        break;
    case Forme::paireAccolades:
        co_await parPaire({Compte(1), Compte(2)});
        break;
    case Forme::paireParentheses:
        co_await parPaire(Paire(Compte(1), Compte(2)));
        break;
    case Forme::refPaireAccolades:
        co_await parRefPaire({Compte(1), Compte(2)});
        break;
    case Forme::optionnelPaire:
        // The Paire is a temporary of this expression and the optional is built from it. The two
        // expected doubles are the members a and b of that temporary.
        co_await parOptionnelPaire(Paire{Compte(1), Compte(2)});
        break;
    case Forme::defautPaire:
        co_await parPaireDefaut();
        break;
    case Forme::paireDansLExpression:
        // somme gives 1 + 2 = 3, so the callee receives Compte(3). The Paire is no longer needed
        // by then, yet it lives until the whole expression ends, across the suspension.
        co_await parValeur(Compte(somme(Paire{Compte(1), Compte(2)})));
        break;
    case Forme::lambdaTemporaire:
        co_await parFonction([c = Compte(1)] { return c.v; });
        break;
    }
}

// A string shared with the test: every copy the call makes takes a reference, every destruction
// gives one back.
enum class FormeChaine
{
    temporaire,
    rendue,
    reference,
    optionnelle,
    liste,
};

// Returns by value, so the result shares the buffer of s and holds one more reference to it.
QString copie(const QString &s) { return s; }

QCoro::Task<> appelerChaine(FormeChaine forme, const QString &s)
{
    switch (forme) {
    case FormeChaine::temporaire:
        co_await parChaine(QString(s));
        break;
    case FormeChaine::rendue:
        co_await parChaine(copie(s));
        break;
    case FormeChaine::reference:
        co_await parRefChaine(QString(s));
        break;
    case FormeChaine::optionnelle:
        co_await parChaineOptionnelle(QString(s));
        break;
    case FormeChaine::liste:
        // The list holds two strings sharing one buffer, so two references must come back when it
        // goes.
        co_await parChaines(QList<QString>(2, s));
        break;
    }
}

// Reads the count inside Qt's private data header. The string must own an allocated buffer, since
// one made from a literal has no header to read.
int references(QString &s) { return s.data_ptr().d_ptr()->ref_.loadRelaxed(); }

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the anonymous
// namespace is closed.
Q_DECLARE_METATYPE(Forme)
Q_DECLARE_METATYPE(FormeChaine)

class tst_ArgumentsCoroutine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every value made for the call is destroyed exactly once, except, on g++ 12, the members of
    // an aggregate (or the captures of a lambda) written in the co_await expression itself.
    void temporairesDetruitsUneFois_data()
    {
        QTest::addColumn<Forme>("forme");
        // Counted in Compte objects: a Paire gives 2 for its members a and b, and the lambda gives
        // 1 for its single capture.
        QTest::addColumn<int>("doublesGxx12"); // members destroyed a second time by g++ 12
        QTest::newRow("classe temporaire") << Forme::classeTemporaire << 0;
        QTest::newRow("classe rendue par une fonction") << Forme::classeRendue << 0;
        QTest::newRow("classe convertie") << Forme::classeConvertie << 0;
        QTest::newRow("classe entre accolades") << Forme::classeAccolades << 0;
        QTest::newRow("classe nommée") << Forme::classeNommee << 0;
        QTest::newRow("classe déplacée") << Forme::classeDeplacee << 0;
        QTest::newRow("const& temporaire") << Forme::referenceTemporaire << 0;
        QTest::newRow("&& temporaire") << Forme::deplacementTemporaire << 0;
        QTest::newRow("optional converti") << Forme::optionnelConverti << 0;
        QTest::newRow("const optional& converti") << Forme::refOptionnelConverti << 0;
        QTest::newRow("QList temporaire") << Forme::listeTemporaire << 0;
        QTest::newRow("std::pair entre accolades") << Forme::coupleStdAccolades << 0;
        QTest::newRow("classe par défaut") << Forme::defautClasse << 0;
        QTest::newRow("agrégat rendu par une fonction") << Forme::paireRendue << 0;
        QTest::newRow("agrégat nommé") << Forme::paireNommee << 0;
        QTest::newRow("agrégat temporaire, tâche gardée") << Forme::paireTacheGardee << 0;
        QTest::newRow("lambda nommée") << Forme::lambdaNommee << 0;
        QTest::newRow("lambda temporaire, tâche gardée") << Forme::lambdaTacheGardee << 0;
        QTest::newRow("agrégat temporaire") << Forme::paireTemporaire << 2;
        QTest::newRow("agrégat entre accolades") << Forme::paireAccolades << 2;
        QTest::newRow("agrégat entre parenthèses") << Forme::paireParentheses << 2;
        QTest::newRow("agrégat entre accolades, const&") << Forme::refPaireAccolades << 2;
        QTest::newRow("agrégat converti en optional") << Forme::optionnelPaire << 2;
        QTest::newRow("agrégat par défaut") << Forme::defautPaire << 2;
        QTest::newRow("agrégat dans un autre argument") << Forme::paireDansLExpression << 2;
        QTest::newRow("lambda temporaire") << Forme::lambdaTemporaire << 1;
    }
    void temporairesDetruitsUneFois()
    {
        QFETCH(Forme, forme);
        QFETCH(int, doublesGxx12);
        const int doubles = gxx12 ? doublesGxx12 : 0;

        Compte::remettre();
        // The counts mean something only after the task has finished, since parameters in a
        // suspended frame would still be listed in vivants.
        QVERIFY(essai::attendre(appeler(forme)).reussi());
        // Guards against an empty pass: with nothing constructed, the comparisons below could hold
        // as 0 == 0.
        QVERIFY(Compte::constructions > 0);
        QVERIFY2(Compte::vivants.empty(), "une valeur de l'appel n'a pas été détruite");
        QCOMPARE(Compte::doubles, doubles);
        // Ties the three counters together. For example, 4 constructions with 2 expected doubles
        // require 6 destructions; a leak and an extra destruction cannot cancel out, because
        // vivants and doubles are checked apart.
        QCOMPARE(Compte::destructions, Compte::constructions + doubles);
    }

    // The Qt values themselves: a shared string gets back every reference the call took.
    void chainesRendues_data()
    {
        QTest::addColumn<FormeChaine>("forme");
        QTest::newRow("QString temporaire") << FormeChaine::temporaire;
        QTest::newRow("QString rendue par une fonction") << FormeChaine::rendue;
        QTest::newRow("const QString& temporaire") << FormeChaine::reference;
        QTest::newRow("QString convertie en optional") << FormeChaine::optionnelle;
        QTest::newRow("QList<QString> temporaire") << FormeChaine::liste;
    }
    void chainesRendues()
    {
        QFETCH(FormeChaine, forme);
        // Built at run time so that the string has a counted buffer of its own, which references
        // needs.
        QString s = QString::number(123456789);
        // The second owner brings the count to 2. If a call released one reference too many, the
        // count would read 1 and the buffer would still exist for the comparison.
        const QString garde = s;
        const int avant = references(s);
        QCOMPARE(avant, 2);
        QVERIFY(essai::attendre(appelerChaine(forme, s)).reussi());
        QCOMPARE(references(s), avant);
    }
};

TAVOREL_ESSAI_MAIN(tst_ArgumentsCoroutine)
#include "tst_ArgumentsCoroutine.moc"
