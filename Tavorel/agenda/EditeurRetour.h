#pragma once

#include <QImage>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

// The text editor of a request, outlined with rounded corners. Local files and image data dropped
// or pasted on it are handed over as images (`imagesDeposees`), never inserted as text.
class EditeurRetour : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit EditeurRetour(bool accepteImages, QWidget *parent = nullptr);

    // Sets the text unless it is already the editor's (the cursor stays where it was).
    void definirTexte(const QString &texte);

Q_SIGNALS:
    void imagesDeposees(const QStringList &fichiers, const QList<QImage> &images);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool porteImages(const QMimeData *source) const;

    bool m_accepteImages;
};
