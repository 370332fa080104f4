#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

// A key pair and a self-signed certificate for 127.0.0.1 and localhost, made in memory at
// start-up; only the certificate is written out (PEM), the key never leaves the process.
struct Certificat
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> cle{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> x509{nullptr, X509_free};

    // Empty on failure (the reason goes to stderr).
    static Certificat fabriquer();
    bool valide() const { return cle && x509; }
    std::string pem() const;
};
