/*
 * Makes a P-256 key and a certificate signed with it, chaining the steps through bOk so the first
 * failure skips the rest. Certificate then stays null and IsValid returns false.
 */
#include "SelfSignedCertificate.h"

#include <openssl/ec.h>
#include <openssl/x509v3.h>

namespace
{
bool AddExtension(X509* Certificate, int Nid, const char* Value)
{
	X509V3_CTX Context;
	X509V3_set_ctx_nodb(&Context);
	X509V3_set_ctx(&Context, Certificate, Certificate, nullptr, nullptr, 0);
	X509_EXTENSION* Extension = X509V3_EXT_conf_nid(nullptr, &Context, Nid, Value);
	if (!Extension)
	{
		return false;
	}
	// X509_add_ext stores a copy, so the extension is freed here even on success.
	const bool bAdded = X509_add_ext(Certificate, Extension, -1) == 1;
	X509_EXTENSION_free(Extension);
	return bAdded;
}
} // namespace

FSelfSignedCertificate::FSelfSignedCertificate()
{
	Key = EVP_EC_gen("P-256");
	X509* Made = X509_new();
	bool bOk = Key && Made;
	// Versions count from zero: 2 means X.509 v3, which extensions require.
	bOk = bOk && X509_set_version(Made, 2) == 1;
	bOk = bOk && ASN1_INTEGER_set(X509_get_serialNumber(Made), 1) == 1;
	// Valid from an hour ago until a day from now.
	bOk = bOk && X509_gmtime_adj(X509_getm_notBefore(Made), -3600) && X509_gmtime_adj(X509_getm_notAfter(Made), 86400);
	bOk = bOk && X509_set_pubkey(Made, Key) == 1;
	X509_NAME* Name = bOk ? X509_get_subject_name(Made) : nullptr;
	bOk = bOk && X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC,
	                                        reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1;
	bOk = bOk && X509_set_issuer_name(Made, Name) == 1;
	// The name matches the address, so a client can only object to the issuer.
	bOk = bOk && AddExtension(Made, NID_subject_alt_name, "IP:127.0.0.1");
	// Must come last, as the signature covers the fields set above; success returns its length,
	// not 1.
	bOk = bOk && X509_sign(Made, Key, EVP_sha256()) > 0;
	if (bOk)
	{
		Certificate = Made;
	}
	else
	{
		X509_free(Made);
	}
}

FSelfSignedCertificate::~FSelfSignedCertificate()
{
	X509_free(Certificate);
	EVP_PKEY_free(Key);
}
