// Prints every sheet and non-empty cell of BIFF8 workbooks as Apache POI HSSF
// reads them, one line each, in UTF-8:
//   S <tab> file <tab> sheet name
//   C <tab> row <tab> column <tab> text|number <tab> value
// Usage: java PoiDump <file.xls>...
import java.io.BufferedOutputStream;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

public class PoiDump {
  public static void main(String[] args) throws Exception {
    PrintStream out = new PrintStream(
        new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 16), false, "UTF-8");
    for (String path : args) {
      try (POIFSFileSystem fs = new POIFSFileSystem(new File(path), true);
           HSSFWorkbook book = new HSSFWorkbook(fs)) {
        for (int s = 0; s < book.getNumberOfSheets(); ++s) {
          Sheet sheet = book.getSheetAt(s);
          out.println("S\t" + new File(path).getName() + "\t" + sheet.getSheetName());
          for (Row row : sheet) {
            for (Cell cell : row) {
              if (cell.getCellType() == CellType.STRING) {
                out.println("C\t" + cell.getRowIndex() + "\t" + cell.getColumnIndex() + "\ttext\t"
                    + cell.getStringCellValue());
              } else if (cell.getCellType() == CellType.NUMERIC) {
                out.println("C\t" + cell.getRowIndex() + "\t" + cell.getColumnIndex() + "\tnumber\t"
                    + cell.getNumericCellValue());
              } else if (cell.getCellType() != CellType.BLANK) {
                out.println("C\t" + cell.getRowIndex() + "\t" + cell.getColumnIndex() + "\tother\t");
              }
            }
          }
        }
      }
    }
    out.flush();
  }
}
