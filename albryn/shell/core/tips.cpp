#include "tips.h"

#include "options.h"
#include "program_contact.h"

namespace albryn::shell {

const QStringList& TipTexts() {
  static const QStringList tips{
      "IMPORTANT: Reading through The Tip of The Day screens can provide you with valuable help in learning how to "
      "use the Albryn Web Page Generator Software package.",
      "Holding the mouse pointer over various Buttons and Text Boxes on the screen will cause a Text Tip to be "
      "displayed with detailed information.",
      "You can easily *CREATE YOUR WEB PAGE* by following the Step 1 through 5 buttons on the screen. Using this "
      "method you can't go wrong!",
      "When *UPLOADING YOUR WEB PAGE USING FTP* you can get all of the required FTP information from your Web Site "
      "or Internet Service Provider. They can supply you with your FTP URL, Upload Path, Username and Password "
      "needed to access your web site.",
      "*SPACES, SINGLE QUOTES and DOUBLE QUOTES* are not considered Browser Friendly Characters.  The Auto Space "
      "Replacement under the Options Menu is used to automatically remove these characters from your Image and "
      "Html file when uploading to your web site.",
      "You can use the *IMPORT IMAGE (SCANNER)* option under the File menu to scan a picture, or take one from "
      "your digital camera, and add it to your album directly from within the program.",
      "You can use the *LOAD and SAVE Albryn FILE* option to retain your choice of Images and Web Page Attributes "
      "so you can later reload the data and make changes such as add or remove images allowing you to re-generate "
      "your web pages easily.",
      "Double clicking on the *FTP OPERATION STATUS* display will open a FTP Log Window displaying the complete "
      "transcript of the FTP Session. This can be useful for viewing error messages during an FTP Upload Session.",
      "Web page *FONT SIZES* are not the same as standard Document Font Sizes. (Example: A Document with a Font "
      "Size of 8 is equal to a Size 3 on a Web Page.)",
      "If you use the *AUTO SPACE REPLACEMENT* under the Options Menu to automatically remove Spaces from your "
      "Image Names the Generated HTML Files will work properly on your web site but the Image Links in the Preview "
      "may not work correctly since your local image files are not renamed.",
      "Using the *AUTO SPACE REPLACEMENT* under the Options Menu to automatically remove Spaces from your Image "
      "Names does NOT rename the files on your hard drive. It renames them during the upload to your web site "
      "only.",
      "When you *LOAD a Albryn DATA FILE* using the Load Albryn File option under the File Menu all Images and "
      "Backgrounds must be in the same location on your hard drive to be able to Generate a Albryn Web Page.",
      "You can *CREATE FOLDERS* to store your Albryn Web Page Files and Images on your web site when uploading. "
      "Simply enter the desired folder name in the (FTP UPLOAD PATH) and is the folder does not exist it will be "
      "created and your Web page and Images will be saved to this folder.",
      "The *REQUIRED FTP INFORMATION* such as FTP URL Path, Username and Password can be obtained from your "
      "Internet Service or Web Page Space Provider.",
      "Image Links in the *PREVIEW WEB PAGE* may not work in Preview but Will Work from your web site. Preview "
      "Links will not work if the Generated Files are not saved in the same location as the Images or if there "
      "are Spaces in your Image Filenames and Auto Space Replacement was used.",
      "Web Page *BACKGROUND IMAGES* may not appear when Previewing a Web Page unless the Generated Web Page Files "
      "are saved in the same directory as your Background Images.",
      "Under the *OPTIONS MENU* you can Turn Off and On the (Auto Space Replacement), (Program Sound Effects) and "
      "(Pop-Up Tool Tips).",
      "You can change *ADVANCED FTP SETTINGS* by selecting this from the Options Menu. Note: These settings are "
      "not saved! (These settings are for advanced users only.)",
      "Visit our web site at: " + kProgramWebAddress + " or  E-Mail: " + kProgramEmail +
          " for FAQ (Frequently Asked Questions), Updates and more........",
      // The suggestions ship with the program in its help rather than on a web page.
      "To maintain your web site: such as Deleting Image Sets for Folders you can use any one of the many FTP "
      "programs available for free on the Internet. Visit our web site for some suggestions at: " +
          kHelpMenuPath,
  };
  return tips;
}

int PickTip(int count, QRandomGenerator& random) { return count > 0 ? int(random.bounded(count)) + 1 : 0; }

void StoreShowTipsAtStartup(SettingsStore& store, bool checked) {
  store.write(kOptionsSection, InfoOf(Option::TipOfDay).key, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace albryn::shell
