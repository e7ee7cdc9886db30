// The levels' music: one sound asset per package.

#include "DemoContent.h"
#include "Sound/SoundWave.h"
#include "UObject/Package.h"

namespace
{
FContentRegistry::FPackageFactory Music(const TCHAR* Name)
{
	// The lambda keeps only the pointer Name, so the text must outlive the registered factory, as
	// the literals below do. RF_Public lets objects in other packages refer to the sound.
	return [Name](UPackage* Package) { NewObject<USoundWave>(Package, USoundWave::StaticClass(), FName(Name), RF_Public); };
}

const FDemoPackage MenuMusic(TEXT("/Game/Audio/Music_Menu"), Music(TEXT("Music_Menu")));
const FDemoPackage ForestMusic(TEXT("/Game/Audio/Music_Forest"), Music(TEXT("Music_Forest")));
const FDemoPackage CastleMusic(TEXT("/Game/Audio/Music_Castle"), Music(TEXT("Music_Castle")));
} // namespace
