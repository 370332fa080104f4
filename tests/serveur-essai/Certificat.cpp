#include "Certificat.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace {

void signalerErreur(const char *etape)
{
    std::fprintf(stderr, "serveur-essai: certificat: %s a échoué\n", etape);
    ERR_print_errors_fp(stderr);
}

bool ajouterExtension(X509 *x, int nid, const char *valeur)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valeur);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(x, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

} // namespace

Certificat Certificat::fabriquer()
{
    Certificat c;
    c.cle.reset(EVP_EC_gen("P-256"));
    if (!c.cle) {
        signalerErreur("la clé");
        return {};
    }
    std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
    if (!x || X509_set_version(x.get(), 2) != 1) {
        signalerErreur("X509_new");
        return {};
    }
    // A random serial: a client that has seen an earlier run's certificate must not confuse them.
    unsigned char octets[16];
    if (RAND_bytes(octets, sizeof octets) != 1) {
        signalerErreur("le numéro de série");
        return {};
    }
    octets[0] &= 0x7f;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(BN_bin2bn(octets, sizeof octets, nullptr),
                                                   BN_free);
    if (!bn || !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(x.get()))) {
        signalerErreur("le numéro de série");
        return {};
    }
    // Valid from an hour ago, so a clock a little behind does not refuse it.
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 7L * 24 * 3600);
    // A subject of its own too: a trust store finds an authority by its subject, and one left
    // there by an earlier start (or a second server) would be tried for this one and fail it.
    std::string unite = "Demarrage ";
    for (const unsigned char o : octets) {
        static const char chiffres[] = "0123456789abcdef";
        unite += chiffres[o >> 4];
        unite += chiffres[o & 0xf];
    }
    X509_NAME *nom = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(nom, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Tavorel essai"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nom, "OU", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(unite.c_str()), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0);
    X509_set_issuer_name(x.get(), nom);
    X509_set_pubkey(x.get(), c.cle.get());
    // Self-signed and trusted as its own authority by the tests, like `openssl req -x509` makes it.
    if (!ajouterExtension(x.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !ajouterExtension(x.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
        !ajouterExtension(x.get(), NID_ext_key_usage, "serverAuth") ||
        !ajouterExtension(x.get(), NID_subject_key_identifier, "hash") ||
        !ajouterExtension(x.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")) {
        signalerErreur("les extensions");
        return {};
    }
    if (X509_sign(x.get(), c.cle.get(), EVP_sha256()) == 0) {
        signalerErreur("la signature");
        return {};
    }
    c.x509 = std::move(x);
    return c;
}

std::string Certificat::pem() const
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), x509.get()) != 1)
        return {};
    char *donnees = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &donnees);
    return std::string(donnees, static_cast<size_t>(n));
}
