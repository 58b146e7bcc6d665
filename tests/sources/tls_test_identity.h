/*
 * The constructor does all the work in a fixed order: key, certificate, extensions, signature, PEM
 * file, server context. A step that fails ends it early, so ok() stays false and the destructor
 * frees whatever was made until then.
 */
#pragma once
// A private certificate authority of one self-signed certificate for 127.0.0.1,
// made fresh for each test run, so the loopback test server can speak https and
// the client can check it like any other server.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

class TlsTestIdentity {
public:
    // Writes the certificate (PEM) to certPath; ok() tells whether all went well.
    explicit TlsTestIdentity(const std::string& certPath) : certPath_(certPath)
    {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        if (!key_ || !cert_)
            return;
        // The field counts from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Starting an hour in the past tolerates small clock differences.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate requires.
        X509_set_issuer_name(cert_, name);
        // Extensions must be in place before signing, because the signature covers them.
        if (!AddExtension(NID_subject_alt_name, "IP:127.0.0.1") || !AddExtension(NID_basic_constraints, "CA:TRUE"))
            return;
        if (X509_sign(cert_, key_, EVP_sha256()) <= 0)
            return;
        FILE* f = std::fopen(certPath.c_str(), "w");
        if (!f)
            return;
        const bool written = PEM_write_X509(f, cert_) == 1;
        // The file is closed even after a failed write, and buffered output may fail only at this
        // point.
        if (std::fclose(f) != 0 || !written)
            return;
        ctx_ = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to certificate and key, so the destructor still
        // frees all three.
        if (!ctx_ || SSL_CTX_use_certificate(ctx_, cert_) != 1 || SSL_CTX_use_PrivateKey(ctx_, key_) != 1)
            return;
        ok_ = true;
    }

    ~TlsTestIdentity()
    {
        if (ctx_)
            SSL_CTX_free(ctx_);
        if (cert_)
            X509_free(cert_);
        if (key_)
            EVP_PKEY_free(key_);
    }
    TlsTestIdentity(const TlsTestIdentity&) = delete;
    TlsTestIdentity& operator=(const TlsTestIdentity&) = delete;

    bool ok() const { return ok_; }
    // The context stays owned by this object and is null if construction failed before it was
    // made.
    SSL_CTX* Context() const { return ctx_; }
    const std::string& CertificatePath() const { return certPath_; }

private:
    bool AddExtension(int nid, const char* value)
    {
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        // The certificate is passed as both issuer and subject because it signs itself.
        X509V3_set_ctx(&v3, cert_, cert_, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        if (!ext)
            return false;
        const bool added = X509_add_ext(cert_, ext, -1) == 1;
        // X509_add_ext stores a copy, so the extension is freed here whether or not adding it
        // worked.
        X509_EXTENSION_free(ext);
        return added;
    }

    std::string certPath_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    bool ok_ = false;
};
