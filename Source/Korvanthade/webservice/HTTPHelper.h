#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "webservice/WebServiceTypes.h"

#include "HTTPHelper.generated.h"

// The header tool reads each declaration from one line.
// clang-format off
/** Result of Login: the reply record and whether the HTTP exchange succeeded. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FLoginResponseSignature, FGenericResponse, ResponseStruct, bool, bSuccess);
/** Result of Logout. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FLogouteResponseSignature, FGenericResponse, ResponseStruct, bool, bSuccess);
/** Result of SendScore. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FSendScoreResponseSignature, FOnlineSavegameResponse, ResponseStruct, bool, bSuccess);
/** Result of LoadScore. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FLoadScoreResponseSignature, FOnlineSavegameResponse, ResponseStruct, bool, bSuccess);
// clang-format on
