// Writes and reads SaveData.dat with the runtime's own BinaryFormatter, so the tests can check
// that the game's codec and .NET agree on the bytes.
//
//   save_data_tool write FILE policyAccepted saveStateBool completeBool gemsCount coinCount
//                             selectedPlayer purchased firstTime tutorialComplete actUnlockBool
//                             removeAds [shared]
//   save_data_tool read FILE
//
// Bools are "true" or "false"; an array is "null" when absent, otherwise "a" followed by one
// 0 or 1 per element ("a" alone is an empty array). With "shared", completeBool is the very same
// array object as saveStateBool, which the formatter writes once and references twice.
// `read` prints the record on one line as JSON, members in file order.
using System;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Globalization;

// Our files name whatever library wrote them; whichever it is, SaveData means this class.
sealed class AnyLibraryBinder : SerializationBinder
{
    public override Type BindToType(string assemblyName, string typeName)
    {
        return typeName == "SaveData" ? typeof(SaveData) : null;
    }
}

static class SaveDataTool
{
    static bool ParseBool(string text)
    {
        if (text == "true") return true;
        if (text == "false") return false;
        throw new ArgumentException("not a bool: " + text);
    }

    static bool[] ParseArray(string text)
    {
        if (text == "null") return null;
        if (!text.StartsWith("a")) throw new ArgumentException("not an array: " + text);
        var result = new bool[text.Length - 1];
        for (int i = 1; i < text.Length; ++i)
        {
            if (text[i] != '0' && text[i] != '1') throw new ArgumentException("not an array: " + text);
            result[i - 1] = text[i] == '1';
        }
        return result;
    }

    static string Json(bool value)
    {
        return value ? "true" : "false";
    }

    static string Json(bool[] values)
    {
        if (values == null) return "null";
        var text = new StringBuilder("[");
        for (int i = 0; i < values.Length; ++i)
        {
            if (i > 0) text.Append(',');
            text.Append(Json(values[i]));
        }
        return text.Append(']').ToString();
    }

    static int Write(string[] args)
    {
        if (args.Length != 13 && !(args.Length == 14 && args[13] == "shared"))
            throw new ArgumentException("write needs FILE and 11 values");
        var data = new SaveData
        {
            policyAccepted = ParseBool(args[2]),
            saveStateBool = ParseArray(args[3]),
            completeBool = ParseArray(args[4]),
            gemsCount = int.Parse(args[5], CultureInfo.InvariantCulture),
            coinCount = int.Parse(args[6], CultureInfo.InvariantCulture),
            selectedPlayer = int.Parse(args[7], CultureInfo.InvariantCulture),
            purchased = ParseArray(args[8]),
            firstTime = ParseBool(args[9]),
            tutorialComplete = ParseBool(args[10]),
            actUnlockBool = ParseArray(args[11]),
            removeAds = ParseBool(args[12]),
        };
        if (args.Length == 14) data.completeBool = data.saveStateBool;
        using (var stream = File.Create(args[1]))
        {
            new BinaryFormatter().Serialize(stream, data);
        }
        return 0;
    }

    static int Read(string[] args)
    {
        if (args.Length != 2) throw new ArgumentException("read needs FILE");
        SaveData data;
        using (var stream = File.OpenRead(args[1]))
        {
            var formatter = new BinaryFormatter();
            formatter.Binder = new AnyLibraryBinder();
            data = (SaveData)formatter.Deserialize(stream);
        }
        Console.WriteLine(
            "{\"policyAccepted\":" + Json(data.policyAccepted) +
            ",\"saveStateBool\":" + Json(data.saveStateBool) +
            ",\"completeBool\":" + Json(data.completeBool) +
            ",\"gemsCount\":" + data.gemsCount.ToString(CultureInfo.InvariantCulture) +
            ",\"coinCount\":" + data.coinCount.ToString(CultureInfo.InvariantCulture) +
            ",\"selectedPlayer\":" + data.selectedPlayer.ToString(CultureInfo.InvariantCulture) +
            ",\"purchased\":" + Json(data.purchased) +
            ",\"firstTime\":" + Json(data.firstTime) +
            ",\"tutorialComplete\":" + Json(data.tutorialComplete) +
            ",\"actUnlockBool\":" + Json(data.actUnlockBool) +
            ",\"removeAds\":" + Json(data.removeAds) + "}");
        return 0;
    }

    static int Main(string[] args)
    {
        try
        {
            if (args.Length >= 1 && args[0] == "write") return Write(args);
            if (args.Length >= 1 && args[0] == "read") return Read(args);
            Console.Error.WriteLine("usage: save_data_tool write FILE <11 values> [shared] | read FILE");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine("save_data_tool: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
