// The save record as the .NET side declares it: the field names, types and order are what
// BinaryFormatter puts in SaveData.dat, so they must stay in step with game/state/save_data.h.
using System;

[Serializable]
public class SaveData
{
    public bool policyAccepted;
    public bool[] saveStateBool;
    public bool[] completeBool;
    public int gemsCount;
    public int coinCount;
    public int selectedPlayer;
    public bool[] purchased;
    public bool firstTime;
    public bool tutorialComplete;
    public bool[] actUnlockBool;
    public bool removeAds;
}
