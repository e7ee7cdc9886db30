#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

/**
 * A certificate for 127.0.0.1 signed by its own key, made in memory: valid in every respect
 * except that nobody trusts its issuer.
 */
class FSelfSignedCertificate
{
public:
	FSelfSignedCertificate();
	~FSelfSignedCertificate();
	FSelfSignedCertificate(const FSelfSignedCertificate&) = delete;
	FSelfSignedCertificate& operator=(const FSelfSignedCertificate&) = delete;

	bool IsValid() const { return Certificate && Key; }
	X509* GetCertificate() const { return Certificate; }
	EVP_PKEY* GetKey() const { return Key; }

private:
	X509* Certificate = nullptr;
	EVP_PKEY* Key = nullptr;
};
