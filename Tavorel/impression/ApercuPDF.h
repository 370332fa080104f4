#pragma once

#include <QByteArray>
#include <QWidget>

class QBuffer;
class QPdfDocument;
class QPdfView;

// A PDF shown from its bytes, scaled to fit the view. The bytes live in a buffer the view owns
// (the document reads them as it draws); new bytes replace the document, the same bytes again
// leave it as it is.
class ApercuPDF : public QWidget
{
    Q_OBJECT

public:
    explicit ApercuPDF(QWidget *parent = nullptr);
    ~ApercuPDF() override;

    void definirDonnees(const QByteArray &data);
    const QByteArray &donnees() const { return m_donnees; }
    QPdfDocument *document() const { return m_document; }
    QPdfView *vue() const { return m_vue; }
    // How many times a document was loaded (new bytes only).
    int chargements() const { return m_chargements; }

private:
    QByteArray m_donnees;
    QBuffer *m_tampon = nullptr;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_vue = nullptr;
    int m_chargements = 0;
};
