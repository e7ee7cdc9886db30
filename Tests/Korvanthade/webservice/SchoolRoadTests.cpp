// A pupil's session against the service's own answers, as the game plays it: log in, load the
// saved progress, send a score, load it back, log out.

#include "WebServiceTestFixture.h"

namespace
{
using SchoolRoad = FWebServiceTest;

TEST_F(SchoolRoad, PupilLogsInPlaysSendsTheScoreAndLogsOut)
{
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")), FString(TEXT("Girasole-42")));
	ASSERT_TRUE(WaitForDeliveries(1));
	const FDelivery Login = Deliveries()[0];
	ASSERT_TRUE(Login.bSuccess);
	ASSERT_EQ(Login.Generic.Result, FString(TEXT("OK")));
	const FPlayerOnlineProfile Profile = Login.Generic.Content;
	EXPECT_EQ(Profile.Id, FString(TEXT("1042"))) << "the service writes the Id as a number; the record keeps text";
	EXPECT_EQ(Profile.Name, FString(TEXT("Giulia")));
	EXPECT_EQ(Profile.Cognome, FString(TEXT("Rossi")));
	EXPECT_EQ(Profile.Username, FString(TEXT("giulia.rossi")));
	EXPECT_EQ(Profile.Email, FString(TEXT("giulia.rossi@scuola.example")));
	EXPECT_EQ(Profile.IdDocente, FString(TEXT("77")));
	EXPECT_EQ(Profile.DocenteNome, FString(TEXT("Marco")));
	EXPECT_EQ(Profile.DocenteCognome, FString(TEXT("Bianchi")));
	EXPECT_EQ(Profile.DocenteScuola, FString(TEXT("IC Leonardo da Vinci")));
	EXPECT_EQ(Profile.DocenteTipologiaScuola, FString(TEXT("Scuola primaria")));
	EXPECT_EQ(Profile.DocenteIdTipologiaScuola, FString(TEXT("1")));
	EXPECT_EQ(Profile.DocenteLocalitaIstitutoScolastico, FString(TEXT("Torino")));

	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("KORV")));
	ASSERT_TRUE(WaitForDeliveries(2));
	EXPECT_TRUE(Deliveries()[1].bSuccess);
	EXPECT_EQ(Deliveries()[1].Savegame.Result, FString(TEXT("KO"))) << "nothing saved yet";

	Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), Profile, 1250, 3, 2, 1, FString(TEXT("KORV")));
	ASSERT_TRUE(WaitForDeliveries(3));
	const FOnlineSavegameResponse Sent = Deliveries()[2].Savegame;
	EXPECT_TRUE(Deliveries()[2].bSuccess);
	EXPECT_EQ(Sent.Result, FString(TEXT("OK")));
	FSavedProgress Stored;
	ASSERT_TRUE(Service->FindSavedProgress("1042", "KORV", Stored)) << "the service kept what was sent";
	EXPECT_EQ(Stored.TotalScore, "1250");
	EXPECT_EQ(Stored.CurrentLevel, "3");
	EXPECT_EQ(Stored.LastLevel, "2");
	EXPECT_EQ(Stored.SelectedCharacters, "1");

	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("KORV")));
	ASSERT_TRUE(WaitForDeliveries(4));
	const FOnlineSavegame Loaded = Deliveries()[3].Savegame.Content;
	EXPECT_EQ(Deliveries()[3].Delegate, FString(TEXT("OnLoadScoreResponse")));
	EXPECT_EQ(Loaded.userID, FString(TEXT("1042")));
	EXPECT_EQ(Loaded.totalScore, FString(TEXT("1250")));
	EXPECT_EQ(Loaded.currentLevel, FString(TEXT("3")));
	EXPECT_EQ(Loaded.lastLevel, FString(TEXT("2")));
	EXPECT_EQ(Loaded.selectedCharacters, FString(TEXT("1")));
	EXPECT_EQ(Loaded.Id, Sent.Content.Id);

	Call(Client.Get(), TEXT("Logout"), Url("/logout"), Profile);
	ASSERT_TRUE(WaitForDeliveries(5));
	EXPECT_EQ(Deliveries()[4].Delegate, FString(TEXT("OnLogoutResponse")));
	EXPECT_TRUE(Deliveries()[4].bSuccess);
	EXPECT_EQ(Deliveries()[4].Generic.Result, FString(TEXT("OK")));

	const FString Expected[] = {TEXT("OnLoginResponse"), TEXT("OnLoadScoreResponse"), TEXT("OnSendScoreResponse"),
	                            TEXT("OnLoadScoreResponse"), TEXT("OnLogoutResponse")};
	for (size_t Index = 0; Index < std::size(Expected); ++Index)
	{
		EXPECT_EQ(Deliveries()[Index].Delegate, Expected[Index]) << Index;
	}
}

TEST_F(SchoolRoad, ServiceRefusalsArriveAsSuccessfulExchanges)
{
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")), FString(TEXT("wrong")));
	ASSERT_TRUE(WaitForDeliveries(1));
	EXPECT_TRUE(Deliveries()[0].bSuccess);
	EXPECT_EQ(Deliveries()[0].Generic.Result, FString(TEXT("KO")));
	EXPECT_EQ(Deliveries()[0].Generic.Message, FString(TEXT("Wrong user name or password")));
	EXPECT_TRUE(IsEmptyRecord(Deliveries()[0].Generic.Content));

	Settings.SetGame(TEXT("/Script/Korvanthade.HTTPHelper"), TEXT("ServiceKey"),
	                 TEXT("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")), FString(TEXT("Girasole-42")));
	ASSERT_TRUE(WaitForDeliveries(2));
	EXPECT_FALSE(Deliveries()[1].bSuccess) << "a key the service does not know is answered with 403";
	EXPECT_TRUE(IsEmptyRecord(Deliveries()[1].Generic));
}
} // namespace
