/*
 * Builds and drives a login form, laid out as one column of Qt widgets and kept in step with an
 * AuthViewModel. User input goes to the model through signal connections, and the model's change
 * signals lead back to synchroniser, which copies the state into the widgets and rebuilds both
 * menus. construire has to run before synchroniser, which writes to the widgets it creates.
 * Showing the view runs apparition, which gives the focus, starts watching the keys for Alt and
 * plays the entrance once. Without a model the form is still drawn, but synchroniser and
 * lancerConnexion return at once.
 */
#include "app/LoginMacView.h"

#include "gestion/BoutonAere.h"

#include "session/ApparenceApplication.h"
#include "session/AuthViewModel.h"
#include "commun/FenetreAccesseur.h"
#include "session/Ressources.h"
#include "commun/Icones.h"
#include "commun/TexteMenu.h"
#include "commun/TexteEnClair.h"

#include "KeychainService.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QVariantAnimation>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// Works on a copy of `base`, so family and other attributes carry over and the caller's font is
// left alone. Sizes are fractional points: 34 × 0.75 gives 25.5, which an integer size could not
// hold.
QFont fonte(const QFont &base, qreal points, QFont::Weight poids = QFont::Normal)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setWeight(poids);
    return f;
}

// The login form is drawn at the sizes of its design whatever the desktop's default font size.
constexpr qreal echelle = 0.75;

// A square picture with its drop shadow baked in: black at `opacite`, blurred over about
// `rayon` points and moved `decalage` points down. The pixmap is `cote` + 2 × `rayon` wide and
// high, the picture in its middle, so that the shadow is never cut.
QPixmap imageOmbree(const QString &fichier, int cote, int rayon, int decalage, qreal opacite,
                    qreal dpr)
{
    // The margin equals the blur radius on all four sides. For a side of 170 and a radius of 12
    // the total is 194 logical units, which is 388 pixels at a device ratio of 2.
    const int marge = rayon;
    const QSize total(cote + 2 * marge, cote + 2 * marge);
    QImage image((QSizeF(total) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set on the image, the painters below work in logical units, so the margins
    // and offsets need no scaling by hand.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const QPixmap dessin = QIcon(fichier).pixmap(QSize(cote, cote), dpr);
    // A picture that cannot be loaded gives a fully transparent pixmap of the normal size, so
    // callers can lay it out and draw it without a special case.
    if (dessin.isNull())
        return QPixmap::fromImage(image);

    // The shadow: the picture's shape in black, blurred by shrinking it and blowing it up again.
    QImage ombre(image.size(), QImage::Format_ARGB32_Premultiplied);
    ombre.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels; without this fill they would show up in the shadow.
    ombre.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is scaled and replaced, as an image
        // must not be reassigned while a painter is active on it.
        QPainter p(&ombre);
        p.drawPixmap(QPointF(marge, marge + decalage), dessin);
        // SourceIn keeps the alpha already drawn and takes the colour from the fill, so the black
        // rectangle ends up with the exact outline of the picture.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(total)), QColor(0, 0, 0));
    }
    // The shrink factor is half the radius, and at least 1 to avoid a division by zero. A radius
    // of 12 gives 6: 388 pixels go down to 65 and back up, and the smooth scaling spreads the
    // edges. A radius of 2 gives 1, so the size does not change and the shadow keeps its edges.
    const int reduction = qMax(1, rayon / 2);
    ombre = ombre.scaled(ombre.size() / reduction, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(ombre.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The ratio must match that of the final image, or drawing the shadow at (0, 0) would cover a
    // different logical area than the picture.
    ombre.setDevicePixelRatio(dpr);

    // The shadow goes first and the picture over it at full opacity; only the shadow is drawn with
    // `opacite`.
    QPainter p(&image);
    p.setOpacity(opacite);
    p.drawImage(QPointF(0, 0), ombre);
    p.setOpacity(1.0);
    p.drawPixmap(QPointF(marge, marge), dessin);
    // The painter has to let go of the image before it is converted to a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

// A field whose text is centred. Qt hides the placeholder of a centred field that has the focus,
// and the form gives the focus to an empty field at once: the placeholder is drawn here then.
class ChampCentre : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class draws the frame, the text and the cursor first. The placeholder is added only
    // with the focus and no text, the case Qt leaves blank; without the focus Qt draws it itself,
    // and a second drawing would thicken the letters.
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        if (!hasFocus() || !text().isEmpty() || placeholderText().isEmpty())
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::PlaceholderText));
        QStyleOptionFrame option;
        initStyleOption(&option);
        // The style is asked for the contents rectangle so that border and padding from the style
        // sheet are taken into account and the placeholder sits where typed text will appear.
        const QRect zone = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        p.drawText(zone, Qt::AlignCenter,
                   fontMetrics().elidedText(placeholderText(), Qt::ElideRight, zone.width()));
    }
};

// One line of text, centred, cut with an ellipsis when the room is too short.
class TitreUneLigne : public QLabel
{
public:
    using QLabel::QLabel;

    // A minimum width of zero lets the layout squeeze the label below the length of its text;
    // paintEvent then cuts the text. The height stays that of the normal label so the line is not
    // clipped.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(rect(), Qt::AlignCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// The framed label of the two drop-down menus: a symbol, the title centred on one line in the
// room left, and the up-and-down chevron on the right, on the text background with a thin gray
// outline. The button keeps the title as its text (for accessibility) but draws only its frame;
// the row of labels above it shows the rest and lets every click through.
QToolButton *creerMenu(const QString &nom, const QString &symbole, const QFont &fonte,
                       QWidget *parent)
{
    auto *bouton = new QToolButton(parent);
    bouton->setObjectName(nom);
    bouton->setPopupMode(QToolButton::InstantPopup);
    bouton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A tool button without an icon falls back to drawing its text, even in the icon-only style.
    // This invisible pixel keeps the text out of the drawing, where it would lie under the row of
    // labels.
    QPixmap rien(1, 1);
    rien.fill(Qt::transparent);
    bouton->setIcon(QIcon(rien));
    bouton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bouton->setStyleSheet(QStringLiteral(
        "QToolButton { background: palette(base); border: 1px solid rgba(128, 128, 128, 140); "
        "border-radius: 6px; }"
        "QToolButton::menu-indicator { image: none; width: 0; }"
        "QLabel { background: transparent; border: none; color: palette(text); }"));
    const QColor secondaire = bouton->palette().color(QPalette::PlaceholderText);

    auto *rang = new QHBoxLayout(bouton);
    rang->setContentsMargins(10, 6, 10, 6);
    rang->setSpacing(8);
    auto *icone = new QLabel(bouton);
    icone->setPixmap(Icones::icone(symbole, secondaire).pixmap(QSize(18, 18),
                                                               bouton->devicePixelRatioF()));
    auto *titre = new TitreUneLigne(bouton);
    titre->setObjectName(QStringLiteral("titre"));
    titre->setTextFormat(Qt::PlainText);
    titre->setFont(fonte);
    // Ignored makes the layout disregard the title's own width, and the stretch of 1 below hands
    // it all the room between symbol and chevron. A long title therefore cannot push the chevron
    // out.
    titre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *chevron = new QLabel(bouton);
    chevron->setPixmap(Icones::icone(QStringLiteral("chevron.up.chevron.down"), secondaire)
                           .pixmap(QSize(12, 12), bouton->devicePixelRatioF()));
    // Without this attribute a click on a label would land on the label and not on the button, and
    // the menu would not open there.
    for (QLabel *l : {icone, static_cast<QLabel *>(titre), chevron})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    rang->addWidget(icone);
    rang->addWidget(titre, 1);
    rang->addWidget(chevron);
    // Text height plus the row's 6 above and 6 below, plus 1 of border at the top and bottom. A
    // change to the margins or the border has to be carried over here.
    bouton->setFixedHeight(QFontMetrics(fonte).height() + 2 * 6 + 2);
    // The button owns its menu, which stays empty until remplirMenus fills it.
    bouton->setMenu(new QMenu(bouton));
    return bouton;
}

// The menu's title, on its button and on the label that shows it.
void definirTitreMenu(QToolButton *bouton, const QString &titre)
{
    // The same title takes three forms: passed through texteMenu for the button, through
    // TexteEnClair::riche for the tooltip, and unchanged for the label, which is set to plain
    // text. The label is found by the object name that creerMenu gives it, so the two names must
    // stay equal.
    bouton->setText(texteMenu(titre));
    bouton->setToolTip(TexteEnClair::riche(titre));
    if (auto *l = bouton->findChild<QLabel *>(QStringLiteral("titre")))
        l->setText(titre);
}

} // namespace

// The brand picture, 170 wide with its shadow around it when there is room. It gives up height
// when the form below needs it (the menus, the server field, the demonstrations, an error), so
// that the column always fits the window.
class LoginMacView::Marque : public QWidget
{
public:
    static constexpr int cote = 170;
    static constexpr int ombre = 12;

    explicit Marque(QWidget *parent) : QWidget(parent)
    {
        // With a Maximum vertical policy the size hint is the upper limit: the widget is never
        // stretched beyond it but may shrink to its minimum height of 0, which is how it yields
        // room to the form.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    }

    QSize sizeHint() const override { return {cote + 2 * ombre, cote + 2 * ombre}; }
    // Down to nothing when everything shows at once (menus, server field, error and
    // demonstrations).
    QSize minimumSizeHint() const override { return {cote + 2 * ombre, 0}; }

    // The entrance's scale of the picture (0.85 to 1).
    void definirEchelle(qreal echelle)
    {
        m_echelle = echelle;
        update();
    }
    // The side of the picture as drawn now.
    int coteDessine() const { return qRound(qMin(cote, height() - 2 * ombre) * m_echelle); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The height left after both shadow margins limits the side, then the entrance scale
        // applies. At full scale a height of 194 gives 170 and a height of 124 gives 100; at 55
        // the result is 31, below the limit, and nothing is drawn. Heights under 24 give a
        // negative side and are dropped by the same test.
        const int c = coteDessine();
        // Smaller than this it would be a speck: left out.
        if (c < coteMinimum)
            return;
        // Rendering and blurring the picture is costly, so the pixmap is kept and made again only
        // when the drawn side changes, as it does during the entrance or a resize.
        if (m_cache.isNull() || m_coteCache != c) {
            m_cache = imageOmbree(QStringLiteral(":/images/Marque.svg"), c, ombre, 6, 0.25,
                                  devicePixelRatioF());
            m_coteCache = c;
        }
        // The pixmap's size is in device pixels; dividing by its ratio gives logical units, which
        // the centring against width() and height() needs.
        const QSizeF taille = QSizeF(m_cache.size()) / m_cache.devicePixelRatio();
        QPainter p(this);
        p.drawPixmap(QPointF((width() - taille.width()) / 2, (height() - taille.height()) / 2),
                     m_cache);
    }

private:
    static constexpr int coteMinimum = 32;
    qreal m_echelle = 1.0;
    QPixmap m_cache;
    int m_coteCache = 0;
};

QLinearGradient LoginMacView::degrade(const QRectF &zone)
{
    return ApparenceApplication::degradeConnexion(zone);
}

// The leading :: reaches the free function of the same name. Without it the call would resolve to
// this method and recurse without end.
void LoginMacView::ajusterFenetre(QWidget *fenetre, QSize taille)
{
    ::ajusterFenetre(fenetre, taille);
}

// `viewModel` may be null: the form is then built and shown, but nothing is connected to a model.
// `ouvrirDemo` may be empty too, and is tested before it is called by a tile.
LoginMacView::LoginMacView(bool couleurs, AuthViewModel *viewModel,
                           std::function<void(SocieteDemo)> ouvrirDemo, QWidget *parent)
    : QWidget(parent), m_couleurs(couleurs), m_viewModel(viewModel),
      m_ouvrirDemo(std::move(ouvrirDemo))
{
    assurerRessources();
    setObjectName(QStringLiteral("connexion"));
    construire();
    synchroniser();
    if (viewModel) {
        // The fields edit the model in place; every change of the model redraws the form.
        connect(m_identifiant, &QLineEdit::textEdited, viewModel, &AuthViewModel::setIdentifiant);
        // textEdited fires for the user's edits but not for setText, so values written by
        // synchroniser do not travel back to the model.
        connect(m_motDePasse, &QLineEdit::textEdited, viewModel, &AuthViewModel::setMotDePasse);
        connect(m_serveur, &QLineEdit::textEdited, viewModel, &AuthViewModel::setServeur);
        connect(m_resterConnecte, &QCheckBox::toggled, viewModel,
                &AuthViewModel::setResterConnecte);
        // The signals all lead to the same full refresh, so a new piece of model state shown by
        // the form needs its signal added to this list.
        for (const auto signal :
             {&AuthViewModel::serveurChange, &AuthViewModel::identifiantChange,
              &AuthViewModel::motDePasseChange, &AuthViewModel::resterConnecteChange,
              &AuthViewModel::isLoadingChange, &AuthViewModel::errorChange,
              &AuthViewModel::connexionsChange, &AuthViewModel::connexionChoisieChange,
              &AuthViewModel::societeVoulueChange, &AuthViewModel::utilisateurChange})
            connect(viewModel, signal, this, &LoginMacView::synchroniser);
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState etat) {
                // Keys pressed while another application was in front were not seen.
                if (etat == Qt::ApplicationActive)
                    definirOptionEnfoncee(QGuiApplication::queryKeyboardModifiers()
                                          & Qt::AltModifier);
            });
}

// A view destroyed without having been hidden first still has its filter on the application. The
// flag tells whether there is one to remove.
LoginMacView::~LoginMacView()
{
    if (m_observateurTouches)
        qApp->removeEventFilter(this);
}

// Without the coloured background the string is empty, which leaves the text in the platform's own
// colours. The result is a bare declaration, so it can be used as a whole style sheet or inserted
// between braces, as for the demonstration tiles.
QString LoginMacView::styleTexte(bool secondaire) const
{
    if (m_couleurs)
        return secondaire ? QStringLiteral("color: rgba(255, 255, 255, 230);")
                          : QStringLiteral("color: white;");
    return {};
}

void LoginMacView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_couleurs)
        p.fillRect(rect(), degrade(rect()));
    else
        p.fillRect(rect(), palette().color(QPalette::Window).darker(104));
}

void LoginMacView::construire()
{
    // No scrolling: every state of the form fits the window, the brand picture giving up the
    // height the rest needs; a column taller than that would make the window taller.
    QWidget *contenu = this;
    m_colonne = new QVBoxLayout(contenu);
    // The stretches above and below centre the column; the margins only count when it is full.
    m_colonne->setContentsMargins(36, 20, 36, 20);
    m_colonne->setSpacing(28);
    m_colonne->addStretch(1);

    // Brand picture.
    m_marque = new Marque(contenu);
    m_marque->setObjectName(QStringLiteral("marque"));
    dessinerMarque(0.85);
    // The effect starts fully transparent, so the picture stays unseen until placerEntree raises
    // its opacity. The widget takes ownership of the effect, and the member is only a pointer for
    // the length of the entrance.
    m_fonduMarque = new QGraphicsOpacityEffect(m_marque);
    m_fonduMarque->setOpacity(0.0);
    m_marque->setGraphicsEffect(m_fonduMarque);
    m_colonne->addWidget(m_marque, 0, Qt::AlignHCenter);

    // Title and subtitle.
    auto *titres = new QVBoxLayout;
    titres->setSpacing(6);
    auto *titre = new QLabel(QStringLiteral("Tavorel"), contenu);
    titre->setFont(fonte(font(), 34 * echelle, QFont::Bold));
    titre->setStyleSheet(styleTexte());
    titre->setAlignment(Qt::AlignHCenter);
    auto *sousTitre = new QLabel(QStringLiteral("Identifiez-vous"), contenu);
    sousTitre->setFont(fonte(font(), 22 * echelle, QFont::Medium));
    sousTitre->setStyleSheet(m_couleurs ? styleTexte(true)
                                        : QStringLiteral("color: palette(placeholder-text);"));
    sousTitre->setAlignment(Qt::AlignHCenter);
    titres->addWidget(titre);
    titres->addWidget(sousTitre);
    m_colonne->addLayout(titres);

    // The form column, exactly 400 wide.
    m_formulaire = new QWidget(contenu);
    m_formulaire->setObjectName(QStringLiteral("formulaire"));
    m_formulaire->setFixedWidth(400);
    m_fonduFormulaire = new QGraphicsOpacityEffect(m_formulaire);
    m_fonduFormulaire->setOpacity(0.0);
    m_formulaire->setGraphicsEffect(m_fonduFormulaire);
    auto *form = new QVBoxLayout(m_formulaire);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    const QFont fonteChamp = fonte(font(), 20 * echelle);

    m_menuConnexions = creerMenu(QStringLiteral("menuConnexions"),
                                 QStringLiteral("person.crop.circle"), fonteChamp, m_formulaire);
    form->addWidget(m_menuConnexions);
    m_menuSocietes = creerMenu(QStringLiteral("menuSocietes"), QStringLiteral("building.2"),
                               fonteChamp, m_formulaire);
    form->addWidget(m_menuSocietes);

    // Each call appends its field to the form, so the order of the calls is the order on screen.
    // On focus the border grows from 1 to 2 while the padding loses 1 on each side: 1 + 8 and 2 +
    // 7 both make 9 horizontally, 1 + 2 and 2 + 1 both make 3 vertically, so the text does not
    // move.
    const auto champ = [&](const QString &nom, const QString &invite) {
        auto *c = new ChampCentre(m_formulaire);
        c->setObjectName(nom);
        c->setPlaceholderText(invite);
        c->setAlignment(Qt::AlignCenter);
        c->setFont(fonteChamp);
        c->setMinimumHeight(40);
        // Rounded-border fields, the focus shown by a ring in the accent colour.
        c->setStyleSheet(QStringLiteral(
            "QLineEdit { background: palette(base); color: palette(text); border: 1px solid "
            "rgba(128, 128, 128, 140); border-radius: 6px; padding: 2px 8px; }"
            "QLineEdit:focus { border: 2px solid palette(highlight); padding: 1px 7px; }"));
        form->addWidget(c);
        return c;
    };
    m_identifiant = champ(QStringLiteral("identifiant"), QStringLiteral("Identifiant"));
    m_motDePasse = champ(QStringLiteral("motDePasse"), QStringLiteral("Mot de passe"));
    m_motDePasse->setEchoMode(QLineEdit::Password);
    m_serveur = champ(QStringLiteral("serveur"),
                      QStringLiteral("Serveur (ex. gestion.mon-entreprise.fr)"));
    // Hidden until basculerServeur shows it; synchroniser fills it from the model all the same.
    m_serveur->setVisible(false);

    auto *options = new QHBoxLayout;
    m_resterConnecte = new QCheckBox(QStringLiteral("Rester connecté"), m_formulaire);
    m_resterConnecte->setObjectName(QStringLiteral("resterConnecte"));
    m_resterConnecte->setFont(fonte(font(), 15 * echelle));
    m_resterConnecte->setStyleSheet(styleTexte());
    m_boutonServeur = new QPushButton(QStringLiteral("Serveur…"), m_formulaire);
    m_boutonServeur->setObjectName(QStringLiteral("boutonServeur"));
    m_boutonServeur->setFlat(true);
    m_boutonServeur->setCursor(Qt::PointingHandCursor);
    QFont souligne = fonte(font(), 15 * echelle);
    souligne.setUnderline(true);
    m_boutonServeur->setFont(souligne);
    m_boutonServeur->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; %1 }")
            .arg(m_couleurs ? QStringLiteral("color: rgba(255, 255, 255, 217);")
                            : QStringLiteral("color: palette(placeholder-text);")));
    BoutonAere::appliquer(m_boutonServeur);
    connect(m_boutonServeur, &QPushButton::clicked, this, &LoginMacView::basculerServeur);
    options->addWidget(m_resterConnecte);
    options->addStretch();
    options->addWidget(m_boutonServeur);
    form->addLayout(options);

    m_noteTrousseau = new QLabel(m_formulaire);
    m_noteTrousseau->setObjectName(QStringLiteral("noteTrousseau"));
    m_noteTrousseau->setTextFormat(Qt::PlainText);
    m_noteTrousseau->setWordWrap(true);
    m_noteTrousseau->setFont(fonte(font(), 13 * echelle));
    m_noteTrousseau->setStyleSheet(styleTexte(true));
    m_noteTrousseau->setVisible(false);
    form->addWidget(m_noteTrousseau);
    // A keyring prompt says nothing to this process: while a login runs, its wait is looked at.
    m_veilleTrousseau = new QTimer(this);
    // texteTrousseau reports a wait once it exceeds 800 ms. With a look every 250 ms, the note
    // appears roughly 800 to 1050 ms after the wait began.
    m_veilleTrousseau->setInterval(250);
    connect(m_veilleTrousseau, &QTimer::timeout, this, &LoginMacView::afficherTrousseau);

    m_erreur = new QLabel(m_formulaire);
    m_erreur->setObjectName(QStringLiteral("erreur"));
    // Messages come from the server: never read as rich text.
    m_erreur->setTextFormat(Qt::PlainText);
    m_erreur->setWordWrap(true);
    m_erreur->setFont(fonte(font(), 15 * echelle, QFont::DemiBold));
    m_erreur->setStyleSheet(m_couleurs ? QStringLiteral("color: rgb(255, 217, 217);") : QString());
    m_erreur->setVisible(false);
    form->addWidget(m_erreur);

    form->addSpacing(6);
    m_seConnecter = new QPushButton(QStringLiteral("Se connecter"), m_formulaire);
    m_seConnecter->setObjectName(QStringLiteral("seConnecter"));
    m_seConnecter->setFont(fonte(font(), 18 * echelle, QFont::DemiBold));
    m_seConnecter->setMinimumHeight(40);
    m_seConnecter->setDefault(true);
    m_seConnecter->setStyleSheet(
        m_couleurs ? QStringLiteral("QPushButton { background: white; color: rgb(107, 13, 179); "
                                    "border: none; border-radius: 8px; padding: 6px 0; }"
                                    "QPushButton:disabled { background: rgba(255, 255, 255, 150); "
                                    "color: rgba(107, 13, 179, 150); }")
                   : QStringLiteral("QPushButton { background: gray; color: white; border: none; "
                                    "border-radius: 8px; padding: 6px 0; }"
                                    "QPushButton:disabled { background: lightgray; }"));
    BoutonAere::appliquer(m_seConnecter);
    connect(m_seConnecter, &QPushButton::clicked, this, &LoginMacView::lancerConnexion);
    form->addWidget(m_seConnecter);

    form->addSpacing(4);
    m_demonstration = new QPushButton(QStringLiteral("Démonstration"), m_formulaire);
    m_demonstration->setObjectName(QStringLiteral("demonstration"));
    m_demonstration->setFont(fonte(font(), 16 * echelle, QFont::DemiBold));
    m_demonstration->setCursor(Qt::PointingHandCursor);
    m_demonstration->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(255, 255, 255, 128); color: black; border: none; "
        "border-radius: 15px; padding: 7px 20px; }"
        "QPushButton:disabled { color: rgba(0, 0, 0, 110); }"));
    connect(m_demonstration, &QPushButton::clicked, this, &LoginMacView::basculerDemos);
    form->addWidget(m_demonstration, 0, Qt::AlignHCenter);

    m_rangDemos = new QWidget(m_formulaire);
    m_rangDemos->setObjectName(QStringLiteral("demos"));
    auto *rang = new QHBoxLayout(m_rangDemos);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(12);
    for (const SocieteDemo &societe : SocieteDemo::tous()) {
        auto *tuile = new QToolButton(m_rangDemos);
        tuile->setObjectName(QStringLiteral("demo-") + societe.code());
        tuile->setText(societe.nom());
        // The picture of 44 with a shadow margin of 2 on each side makes 48, the same as the icon
        // size set below, so the icon is not scaled again.
        tuile->setIcon(QIcon(imageOmbree(societe.image(), 44, 2, 2, 0.25, devicePixelRatioF())));
        tuile->setIconSize(QSize(44 + 2 * 2, 44 + 2 * 2));
        tuile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tuile->setAutoRaise(true);
        tuile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        tuile->setFont(fonte(font(), 12 * echelle, QFont::Medium));
        tuile->setStyleSheet(QStringLiteral("QToolButton { border: none; %1 }").arg(styleTexte()));
        // `societe` is captured by value because the loop variable is gone by the time the tile is
        // clicked.
        connect(tuile, &QToolButton::clicked, this, [this, societe] {
            if (m_ouvrirDemo)
                m_ouvrirDemo(societe);
        });
        rang->addWidget(tuile);
        m_tuiles.append(tuile);
    }
    m_rangDemos->setVisible(false);
    form->addWidget(m_rangDemos);

    // Always 44 high, so that the column does not move when loading starts or ends.
    auto *zoneProgression = new QWidget(m_formulaire);
    zoneProgression->setFixedHeight(44);
    auto *rangProgression = new QHBoxLayout(zoneProgression);
    // The margins of 19 above and below plus the bar's 6 make exactly the 44 of the zone; the
    // three numbers have to change together.
    rangProgression->setContentsMargins(100, 19, 100, 19);
    m_progression = new QProgressBar(zoneProgression);
    m_progression->setObjectName(QStringLiteral("progression"));
    // An empty range turns the bar into a busy indicator, as the length of a login is not known.
    m_progression->setRange(0, 0);
    m_progression->setTextVisible(false);
    m_progression->setFixedHeight(6);
    m_progression->setStyleSheet(
        m_couleurs ? QStringLiteral("QProgressBar { background: rgba(255, 255, 255, 60); border: "
                                    "none; border-radius: 3px; }"
                                    "QProgressBar::chunk { background: white; border-radius: 3px; }")
                   : QStringLiteral("QProgressBar { background: rgba(128, 128, 128, 60); border: "
                                    "none; border-radius: 3px; }"
                                    "QProgressBar::chunk { background: gray; border-radius: 3px; }"));
    m_progression->setVisible(false);
    rangProgression->addWidget(m_progression);
    form->addWidget(zoneProgression);

    // The form slides up into place at its entrance: its frame moves the room above it below it.
    m_glissiere = new QWidget(contenu);
    m_glissiere->setObjectName(QStringLiteral("glissiere"));
    auto *glisse = new QVBoxLayout(m_glissiere);
    // This is the position at the start of the entrance, the same as placerEntree(0) sets: 16
    // above the form and nothing below.
    glisse->setContentsMargins(0, 16, 0, 0);
    glisse->addWidget(m_formulaire);
    m_colonne->addWidget(m_glissiere, 0, Qt::AlignHCenter);
    m_colonne->addStretch(1);

    // Return in the identifier goes to the password; in the password (or the server field) it
    // starts the login.
    connect(m_identifiant, &QLineEdit::returnPressed, m_motDePasse,
            [this] { m_motDePasse->setFocus(Qt::OtherFocusReason); });
    connect(m_motDePasse, &QLineEdit::returnPressed, this, &LoginMacView::lancerConnexion);
    connect(m_serveur, &QLineEdit::returnPressed, this, [this] {
        if (m_seConnecter->isEnabled())
            lancerConnexion();
    });
}

// Only the display changes here: hiding the field neither clears its text nor tells the model, so
// a server already typed stays in force.
void LoginMacView::basculerServeur()
{
    m_serveurVisible = !m_serveurVisible;
    m_serveur->setVisible(m_serveurVisible);
    m_boutonServeur->setText(m_serveurVisible ? QStringLiteral("Masquer le serveur")
                                              : QStringLiteral("Serveur…"));
    if (m_serveurVisible)
        m_serveur->setFocus(Qt::OtherFocusReason);
}

void LoginMacView::basculerDemos()
{
    // The focus is dropped only when it belongs to a widget inside this view; a focus elsewhere in
    // the application is left as it is.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    m_demosVisibles = !m_demosVisibles;
    m_rangDemos->setVisible(m_demosVisibles);
    // The tighter spacings make up for part of the height the row of tiles takes, and the first
    // values must equal those set in construire so that closing the row restores the layout.
    m_colonne->setSpacing(m_demosVisibles ? 14 : 28);
    m_formulaire->layout()->setSpacing(m_demosVisibles ? 12 : 16);
}

// The early return matters because eventFilter calls this for each key event it sees, while
// synchroniser rebuilds both menus. Only a real change of state pays for that.
void LoginMacView::definirOptionEnfoncee(bool enfoncee)
{
    if (m_optionEnfoncee == enfoncee)
        return;
    m_optionEnfoncee = enfoncee;
    synchroniser();
}

// Installed on the application, this sees key events whichever widget has the focus. It only
// observes: the event goes on to the base class, so typing is not disturbed. One keystroke may
// pass several times as it is handed from widget to parent, which definirOptionEnfoncee absorbs.
bool LoginMacView::eventFilter(QObject *objet, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *touche = static_cast<QKeyEvent *>(event);
        Qt::KeyboardModifiers m = touche->modifiers();
        // The event of the Alt key itself carries the state before it.
        if (touche->key() == Qt::Key_Alt)
            m.setFlag(Qt::AltModifier, event->type() == QEvent::KeyPress);
        definirOptionEnfoncee(m & Qt::AltModifier);
    }
    return QWidget::eventFilter(objet, event);
}

void LoginMacView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    apparition();
}

// The filter lives only while the view is shown. Clearing the flag lets the next apparition
// install it again, and keeps the destructor from removing it twice.
void LoginMacView::hideEvent(QHideEvent *event)
{
    if (m_observateurTouches) {
        qApp->removeEventFilter(this);
        m_observateurTouches = false;
    }
    QWidget::hideEvent(event);
}

// Runs at each showing, the first or a later one. The key state, the filter and the focus are
// renewed each time, while the code after the test of m_apparu runs once in the life of the view.
void LoginMacView::apparition()
{
    // Alt may have been pressed or released while no filter was installed, so the actual state of
    // the keyboard is read and not the last one seen.
    definirOptionEnfoncee(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    if (!m_observateurTouches) {
        qApp->installEventFilter(this);
        m_observateurTouches = true;
    }
    // The focus goes to the first thing left to type: the identifier when it is empty, otherwise
    // the password. The constructor has already copied the model's values into the fields, so a
    // prefilled identifier counts.
    if (m_identifiant->text().isEmpty())
        m_identifiant->setFocus(Qt::OtherFocusReason);
    else
        m_motDePasse->setFocus(Qt::OtherFocusReason);
    if (m_apparu)
        return;
    m_apparu = true;
    // Once, shortly after the form first shows: the picture grows from 85 % while fading in,
    // the form slides up 16 points while fading in.
    auto *entree = new QVariantAnimation(this);
    entree->setDuration(450);
    entree->setStartValue(0.0);
    entree->setEndValue(1.0);
    entree->setEasingCurve(QEasingCurve::OutCubic);
    connect(entree, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { placerEntree(v.toDouble()); });
    // Effects cost a render pass each: they go once the form is fully shown.
    connect(entree, &QAbstractAnimation::finished, this, [this] {
        // Sets the exact end position before the effects are removed, whatever the last value the
        // animation delivered.
        placerEntree(1.0);
        // Taking an effect off a widget deletes it, so the two pointers are cleared straight
        // after. placerEntree tests them and would otherwise write to freed objects.
        m_marque->setGraphicsEffect(nullptr);
        m_formulaire->setGraphicsEffect(nullptr);
        m_fonduMarque = nullptr;
        m_fonduFormulaire = nullptr;
    });
    // The animation is the context of the timer and a child of the view: if the view is destroyed
    // within these 100 ms, the call is dropped with it. Once stopped, the animation deletes
    // itself.
    QTimer::singleShot(100, entree, [entree] {
        entree->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// `t` runs from 0 (hidden, picture at 0.85) to 1 (in place, full size). At 0.5 the opacity is one
// half, the scale 0.925 and the form has 8 above it and 8 below.
void LoginMacView::placerEntree(qreal t)
{
    if (m_fonduMarque)
        m_fonduMarque->setOpacity(t);
    if (m_fonduFormulaire)
        m_fonduFormulaire->setOpacity(t);
    dessinerMarque(0.85 + 0.15 * t);
    // The top and bottom margins always add up to 16, so the frame keeps its height and the rest
    // of the column stays still while the form slides.
    const int decalage = qRound(16 * (1.0 - t));
    m_glissiere->layout()->setContentsMargins(0, decalage, 0, 16 - decalage);
}

void LoginMacView::dessinerMarque(qreal echelleMarque)
{
    m_marque->definirEchelle(echelleMarque);
}

void LoginMacView::lancerConnexion()
{
    if (!m_viewModel)
        return;
    // Not awaited: the form follows the model through its signals.
    (void)m_viewModel->connecter();
}

// Copies the whole state of the model on each call without asking what changed, so it may be
// called at will. It must not write back to the model, or a change would set off another refresh.
void LoginMacView::synchroniser()
{
    AuthViewModel *vm = m_viewModel;
    if (!vm)
        return;
    const auto majTexte = [](QLineEdit *champ, const QString &texte) {
        // After a keystroke the model already holds the field's text and this test skips the
        // write. Calling setText regardless would send the cursor to the end while the user edits
        // in the middle of a word.
        if (champ->text() != texte) {
            const QSignalBlocker blocage(champ);
            champ->setText(texte);
        }
    };
    majTexte(m_identifiant, vm->identifiant());
    majTexte(m_motDePasse, vm->motDePasse());
    majTexte(m_serveur, vm->serveur());
    if (m_resterConnecte->isChecked() != vm->resterConnecte()) {
        // Unlike textEdited, toggled is also emitted for changes made by code, so it is blocked
        // here to keep the value from being sent back to the model.
        const QSignalBlocker blocage(m_resterConnecte);
        m_resterConnecte->setChecked(vm->resterConnecte());
    }

    m_erreur->setText(vm->texteErreur());
    // The label is shown according to the presence of an error, not according to its text.
    m_erreur->setVisible(vm->error().has_value());

    const bool chargement = vm->isLoading();
    // The button needs an identifier, a password and no login under way. The server is not part of
    // the condition, so an empty one does not block it.
    m_seConnecter->setEnabled(!chargement && !vm->identifiant().isEmpty()
                              && !vm->motDePasse().isEmpty());
    // Offered when no connection is remembered, or on demand while Alt is held down; this is why a
    // change of the Alt state calls for a refresh.
    m_demonstration->setVisible(vm->connexions().isEmpty() || m_optionEnfoncee);
    m_demonstration->setEnabled(!chargement);
    for (QToolButton *tuile : std::as_const(m_tuiles))
        tuile->setEnabled(!chargement);
    m_progression->setVisible(chargement);
    if (chargement)
        m_veilleTrousseau->start();
    else
        m_veilleTrousseau->stop();
    // Called outside the timer as well, so the note is right at once when a login starts, and is
    // brought up to date when it ends and the timer no longer runs.
    afficherTrousseau();
    remplirMenus();
}

// A wait takes precedence over the reason for not remembering. With 900 ms and a reason, the text
// speaks of the wait; with 0 ms, of the reason; exactly 800 ms does not yet count as a wait. An
// empty result means there is nothing to say, and the caller hides the note.
QString LoginMacView::texteTrousseau(qint64 attenteMs, const QString &motifEnMemoire)
{
    if (attenteMs > 800)
        return QStringLiteral("Le trousseau du système attend votre réponse dans sa propre "
                              "fenêtre : la connexion reprendra ensuite.");
    if (!motifEnMemoire.isEmpty())
        return QStringLiteral("La connexion ne sera pas mémorisée sur ce poste : ")
               + motifEnMemoire + QStringLiteral(".");
    return {};
}

void LoginMacView::afficherTrousseau()
{
    const KeychainService &trousseau = KeychainService::shared();
    const QString texte = texteTrousseau(trousseau.attenteMs(), trousseau.motifEnMemoire());
    // The timer comes here four times a second; leaving an unchanged text alone spares the label
    // needless work.
    if (m_noteTrousseau->text() != texte)
        m_noteTrousseau->setText(texte);
    m_noteTrousseau->setVisible(!texte.isEmpty());
}

// Uses the model without testing it: synchroniser, which calls this, has already returned when
// there is none. Both menus are emptied and filled again each time, so no action has to be matched
// with an older one.
void LoginMacView::remplirMenus()
{
    AuthViewModel *vm = m_viewModel;
    const QList<ConnexionMemorisee> &connexions = vm->connexions();

    // Connection menu.
    m_menuConnexions->setVisible(!connexions.isEmpty());
    const std::optional<EntreeConnexion> choisie = vm->entreeChoisie();
    definirTitreMenu(m_menuConnexions,
                     choisie ? choisie->titre() : QStringLiteral("Nouvelle connexion"));
    QMenu *menu = m_menuConnexions->menu();
    // Clearing also deletes the actions the menu owns, and their connections go with them, so
    // repeated refreshes do not pile up handlers.
    menu->clear();
    QAction *nouvelle = menu->addAction(QStringLiteral("Nouvelle connexion"));
    connect(nouvelle, &QAction::triggered, this, [this] {
        if (m_viewModel)
            m_viewModel->choisir(std::nullopt);
    });
    menu->addSeparator();
    for (const EntreeConnexion &entree : AuthViewModel::entrees(connexions)) {
        QAction *a = menu->addAction(texteMenu(entree.titre()));
        a->setCheckable(true);
        // The optional is tested before it is read: with no entry chosen, no action is checked and
        // the button reads "Nouvelle connexion".
        a->setChecked(choisie && choisie->id() == entree.id());
        // The entry is captured by value since the list it comes from is a temporary. The
        // connection is chosen first, and the company is set afterwards only when the entry names
        // one.
        connect(a, &QAction::triggered, this, [this, entree] {
            if (!m_viewModel)
                return;
            m_viewModel->choisir(entree.connexion);
            if (entree.societe)
                m_viewModel->setSocieteVoulue(entree.societe->id);
        });
    }
    // The action to forget a connection exists only for the chosen one. If its key matches nothing
    // in the list, neither the separator nor the action is added; at the first match the loop
    // stops, so there is at most one.
    if (vm->connexionChoisie()) {
        for (const ConnexionMemorisee &c : connexions) {
            if (c.cle() != *vm->connexionChoisie())
                continue;
            menu->addSeparator();
            QAction *oublier = menu->addAction(
                texteMenu(QStringLiteral("Oublier « ") + c.libelle + QStringLiteral(" »")));
            connect(oublier, &QAction::triggered, this, [this, c] {
                if (m_viewModel)
                    m_viewModel->oublier(c);
            });
            break;
        }
    }

    // Company menu, only when the chosen connection offers a choice.
    const QList<UtilisateurSession::Societe> societes = vm->societesConnexion();
    // With no company or a single one there is nothing to choose. The menu is then hidden, though
    // it is still filled below.
    m_menuSocietes->setVisible(societes.size() >= 2);
    QString titreSociete = QStringLiteral("Société…");
    QMenu *menuSocietes = m_menuSocietes->menu();
    menuSocietes->clear();
    for (const UtilisateurSession::Societe &s : societes) {
        const bool voulue = vm->societeVoulue() == s.id;
        // The placeholder title doubles as the mark that no company has been found yet, so the
        // first match gives the title. With companies 3 and 7 and 7 wanted, the button shows the
        // name of company 7; with no match the placeholder stays.
        if (voulue && titreSociete == QStringLiteral("Société…"))
            titreSociete = s.nom;
        QAction *a = menuSocietes->addAction(texteMenu(s.nom));
        a->setCheckable(true);
        a->setChecked(voulue);
        // Only the identifier is kept for the handler, as the list of companies is local to this
        // call.
        const qint64 id = s.id;
        connect(a, &QAction::triggered, this, [this, id] {
            if (m_viewModel)
                m_viewModel->setSocieteVoulue(id);
        });
    }
    definirTitreMenu(m_menuSocietes, titreSociete);
}

#include "moc_LoginMacView.cpp"
