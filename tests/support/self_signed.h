/*
 * Makes an EC key and a certificate with OpenSSL, signs the one with the other, and passes both to
 * Qt as PEM text through pem(). The constructor does all the work and throws std::runtime_error
 * when it cannot make the key, sign or write PEM. The OpenSSL objects are freed as it ends, and
 * the Qt objects stay.
 */
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace zelmo {

// A certificate for 127.0.0.1 that signs itself (so no client trusts it),
// with its private key, made afresh for a test.
struct SelfSigned {
    QSslCertificate certificate;
    QSslKey key;

    SelfSigned()
    {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
        if (!pkey || !cert)
            throw std::runtime_error("no key or certificate");
        // The field counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Valid from an hour ago, so a clock slightly behind still accepts it.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
        X509_set_pubkey(cert.get(), pkey.get());
        X509_NAME *name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject must match for a self-signed certificate. Signing comes last because
        // the signature covers the fields set above.
        X509_set_issuer_name(cert.get(), name);
        if (X509_sign(cert.get(), pkey.get(), EVP_sha256()) == 0)
            throw std::runtime_error("could not sign");
        certificate = QSslCertificate(pem([&](BIO *out) { return PEM_write_bio_X509(out, cert.get()); }));
        key = QSslKey(pem([&](BIO *out) {
                          return PEM_write_bio_PrivateKey(out, pkey.get(), nullptr, nullptr, 0, nullptr, nullptr);
                      }),
                      QSsl::Ec);
    }

private:
    template<typename Write>
    static QByteArray pem(Write write)
    {
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
        if (!out || write(out.get()) != 1)
            throw std::runtime_error("could not write PEM");
        char *data = nullptr;
        // data points into the BIO's own buffer, so QByteArray copies the bytes before out is
        // freed.
        const long size = BIO_get_mem_data(out.get(), &data);
        return QByteArray(data, size);
    }
};

} // namespace zelmo
