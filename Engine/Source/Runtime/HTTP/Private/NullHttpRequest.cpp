#include "NullHttpRequest.h"

bool FNullHttpRequest::ProcessRequest()
{
	// Nothing keeps the request: once its owner lets go of it, it and its binding are gone.
	MarkStarted();
	return true;
}
